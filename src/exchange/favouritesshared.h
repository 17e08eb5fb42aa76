// What the shortcut folders and the bookmarks file share: finding links and
// groups already in the book, and the texts of the results. Used only by
// the favourites exchange.
#pragma once

#include "base/text.h"
#include "book/document.h"
#include "exchange/favouritesresult.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane::favourites {

std::string_view Trim(std::string_view s);
size_t FindNoCase(std::string_view s, std::string_view needle, size_t from);
// The address a link record holds: the first line of its text.
std::string UrlOf(const BookRecord& r);
const std::string& Done();
FavouritesResult Failure(FavouritesStatus status, std::string message);
FavouritesResult NoFavourites();
FavouritesResult NoFolder(const std::string& folder);
// Sets the status and the message from the counts.
void Finish(FavouritesResult& r);
// Counts a file or folder that could not be read or written; the first one
// is named in the result's message with its reason.
void NoteFailure(FavouritesResult& r, std::string what);
std::string PathText(const std::filesystem::path& path);
std::string ErrorText(const std::error_code& ec);

// Links of a group already there, by title and address without regard to
// case, and the records waiting to be appended to it.
class GroupLinks {
public:
    explicit GroupLinks(BookGroup& group) : group_(group)
    {
        for (const auto& r : group.records)
            if (r.deleted == 0)
                keys_.insert(Key(r.heading, UrlOf(r)));
    }

    bool Contains(const std::string& title, const std::string& url) const { return keys_.count(Key(title, url)) != 0; }

    BookRecord& Add(CCorvaneDoc& doc, const std::string& title, const std::string& url)
    {
        keys_.insert(Key(title, url));
        BookRecord r;
        r.kind = RecordKind::Link;
        r.heading = title;
        r.info = url;
        r.created = r.modified = NowLocal();
        r.id = doc.NextId();
        pending_.push_back(std::move(r));
        return pending_.back();
    }

    BookRecord* Last() { return pending_.empty() ? nullptr : &pending_.back(); }

    // Appends the new records to the group in one change.
    void Flush(CCorvaneDoc& doc)
    {
        if (pending_.empty())
            return;
        doc.ChangeRecords(&group_, [&] {
            for (auto& r : pending_)
                group_.records.push_back(std::move(r));
        });
        pending_.clear();
    }

private:
    static std::string Key(const std::string& title, const std::string& url)
    {
        return UpperCase(title) + '\n' + UpperCase(url);
    }

    BookGroup& group_;
    std::unordered_set<std::string> keys_;
    std::vector<BookRecord> pending_;
};

// The child groups of each group an import meets, by upper-cased name, so
// that finding one costs the same however many siblings it has.
class ChildGroups {
public:
    // The first child of parent named `name` (case ignored), or a new last
    // child of that name; parent itself when the book cannot hold a group
    // that deep (the folder is then merged into it and counted in `merged`).
    BookGroup& FindOrCreate(CCorvaneDoc& doc, BookGroup& parent, const std::string& name, int& created, int& merged)
    {
        auto [known, isNew] = byParent_.try_emplace(&parent);
        Children& of = known->second;
        auto& names = of.byName;
        if (isNew) {
            for (const auto& c : parent.children)
                names.emplace(UpperCase(c->name), c.get()); // the first of equal names wins
            of.full = !parent.CanHoldBelow();
        }
        const std::string key = UpperCase(name);
        if (const auto it = names.find(key); it != names.end())
            return *it->second;
        if (of.full) {
            ++merged;
            return parent;
        }
        auto g = std::make_unique<BookGroup>();
        g->name = name;
        g->type = GroupType::Ordinary;
        g->created = NowLocal();
        g->id = doc.NextId();
        BookGroup* inserted = doc.InsertGroup(&parent, std::move(g));
        ++created;
        names.emplace(key, inserted);
        return *inserted;
    }

private:
    struct Children {
        std::unordered_map<std::string, BookGroup*> byName;
        bool full = false; // the group lies at the deepest level
    };
    std::unordered_map<const BookGroup*, Children> byParent_;
};

} // namespace corvane::favourites
