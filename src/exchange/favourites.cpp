#include "exchange/favourites.h"

#include "base/strings.h"
#include "base/text.h"
#include "exchange/catalog.h"
#include "exchange/csv.h"
#include "exchange/html.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace corvane {
namespace {

constexpr std::string_view kSection = "InternetShortcut";
constexpr std::string_view kUrlKey = "URL";
constexpr size_t kNameMax = 255; // bytes in one file name

constexpr std::string_view kBookmarksHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<!-- This is an automatically generated file.\r\n"
    "It will be read and overwritten.\r\nDo Not Edit! -->\r\n";
// Tells browsers reading the file its encoding; without it the Cyrillic
// names come out garbled.
constexpr std::string_view kBookmarksCharset =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\r\n";
constexpr std::string_view kBookmarksTitle = "<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n";
constexpr std::string_view kListStart = "<DL><p>\r\n";
constexpr std::string_view kListEnd = "</DL><p>\r\n";
constexpr std::string_view kFolderLine[2] = {"<DT><H3 FOLDED ADD_DATE=\"1110643632\">", "</H3>\r\n"};
constexpr std::string_view kLinkLine[3] = {
    "<DT><A HREF=\"", "\" ADD_DATE=\"1110643632\" LAST_VISIT=\"1117642553\" LAST_MODIFIED=\"1114071767\">",
    "</A>\r\n"};

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

size_t FindNoCase(std::string_view s, std::string_view needle, size_t from)
{
    if (needle.empty())
        return from;
    for (size_t i = from; i + needle.size() <= s.size(); ++i)
        if (EqualsNoCase(s.substr(i, needle.size()), needle))
            return i;
    return std::string_view::npos;
}

// The address a link record holds: the first line of its text.
std::string UrlOf(const BookRecord& r)
{
    std::string url = LinkUrl(r.info);
    url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == '\r' || c == '\n'; }), url.end());
    return url;
}

const std::string& Done()
{
    static const std::string text = Cp("Готово");
    return text;
}

FavouritesResult Failure(FavouritesStatus status, std::string message)
{
    FavouritesResult r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

FavouritesResult NoFavourites()
{
    return Failure(FavouritesStatus::NoFavourites, Cp("В книге нет группы \"Избранное\"!"));
}

FavouritesResult NoFolder(const std::string& folder)
{
    return Failure(FavouritesStatus::NoFolder, Cp("Папка \"") + SystemTextToCp1251(folder) + Cp("\" не найдена!"));
}

void Finish(FavouritesResult& r)
{
    if (r.failures == 0) {
        r.status = FavouritesStatus::Ok;
        r.message = Done();
        if (r.foldersMerged > 0 || r.filesTooLarge > 0)
            r.message += '.';
    } else {
        r.status = FavouritesStatus::Incomplete;
        r.message = Format(Cp("Готово с ошибками: не удалось прочитать или записать объектов: %d."), r.failures);
        if (!r.firstFailure.empty())
            r.message += Cp(" Первая ошибка: ") + r.firstFailure;
    }
    if (r.foldersMerged > 0)
        r.message += Format(Cp(" Папки, вложенные глубже %d уровней, не стали группами: их ссылки добавлены в "),
                            static_cast<long long>(kMaxGroupDepth))
            + Format(Cp("самую глубокую допустимую группу (папок: %d)."), r.foldersMerged);
    if (r.filesTooLarge > 0)
        r.message += Format(Cp(" Пропущены файлы ярлыков больше %d КБ: "),
                            static_cast<long long>(kMaxShortcutFile / 1024))
            + Format(Cp("%d, первый: \""), r.filesTooLarge) + r.firstTooLarge + "\".";
}

// Counts a file or folder that could not be read or written; the first one
// is named in the result's message with its reason.
void NoteFailure(FavouritesResult& r, std::string what)
{
    if (r.failures++ == 0)
        r.firstFailure = std::move(what);
}

std::string PathText(const fs::path& path) { return "\"" + SystemTextToCp1251(path.string()) + "\""; }

std::string ErrorText(const std::error_code& ec)
{
    // The C library's texts are ASCII in the C locale the program runs in.
    return ec ? std::string(std::strerror(ec.value())) : std::string();
}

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

    bool Contains(const std::string& title, const std::string& url) const
    {
        return keys_.count(Key(title, url)) != 0;
    }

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
    BookGroup& FindOrCreate(CCorvaneDoc& doc, BookGroup& parent, const std::string& name, int& created,
                            int& merged)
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

// ---- folder import ----------------------------------------------------------

// A folder waiting to be imported: the group it goes into is found or made
// when its turn comes (the top folder has its group already).
struct PendingFolder {
    fs::path path;
    BookGroup* parent = nullptr; // nullptr for the top folder
    BookGroup* group = nullptr;  // the top folder's group
};

// One folder: its shortcut files become links of `group`; its subfolders,
// in name order, are added to `subfolders`.
void ImportDir(CCorvaneDoc& doc, BookGroup& group, const fs::path& dir, FavouritesResult& result,
               std::vector<fs::path>& subfolders)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec) {
        NoteFailure(result, Cp("Не удалось прочитать папку ") + PathText(dir) + ": " + ErrorText(ec));
        if (entries.empty())
            return;
    }
    // A stable order, whatever order the file system lists the entries in.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });

    GroupLinks links(group);
    for (const auto& entry : entries) {
        const std::string diskName = entry.path().filename().native();
        const fs::file_status st = entry.symlink_status(ec);
        if (ec)
            continue;
        if (fs::is_directory(st)) {
            // Only real folders: a link to a folder is never followed (it
            // could lead back up the tree).
            subfolders.push_back(entry.path());
            continue;
        }
        // A name whose only dot is its first character (".url") has no
        // extension: it is no shortcut file.
        if (!EqualsNoCase(FileExtension(diskName), "url"))
            continue;
        const size_t dot = diskName.rfind('.');
        if (!fs::is_regular_file(entry.status(ec)))
            continue;
        // A shortcut is a few hundred bytes: never read more than the bound
        // (one byte past it tells a larger file).
        std::string text, error;
        if (!platform::ReadFileStart(entry.path().string(), kMaxShortcutFile + 1, text, error)) {
            NoteFailure(result, error);
            continue;
        }
        if (text.size() > kMaxShortcutFile) {
            if (result.filesTooLarge++ == 0)
                result.firstTooLarge = SystemTextToCp1251(entry.path().string());
            continue;
        }
        const std::string url = ReadInternetShortcutUrl(text);
        const std::string title = NameFromDisk(diskName.substr(0, dot));
        if (url.empty() || links.Contains(title, url)) {
            ++result.linksSkipped;
            continue;
        }
        links.Add(doc, title, url);
        ++result.linksAdded;
    }
    links.Flush(doc);
}

// The folder tree below `folder`, depth first in name order, without
// recursion.
void ImportTree(CCorvaneDoc& doc, BookGroup& top, const fs::path& folder, FavouritesResult& result,
                const StatusText& status)
{
    ChildGroups children;
    std::vector<PendingFolder> pending {{folder, nullptr, &top}};
    std::vector<fs::path> subfolders;
    while (!pending.empty()) {
        PendingFolder next = std::move(pending.back());
        pending.pop_back();
        BookGroup* group = next.group;
        if (!group) {
            if (status)
                status(Cp("Обработка папки ") + SystemTextToCp1251(next.path.string()));
            group = &children.FindOrCreate(doc, *next.parent, NameFromDisk(next.path.filename().native()),
                                           result.groupsCreated, result.foldersMerged);
        }
        subfolders.clear();
        ImportDir(doc, *group, next.path, result, subfolders);
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back({std::move(*it), group, nullptr});
    }
}

// ---- folder export ----------------------------------------------------------

// Writes the live links of one group into dir.
void ExportLinks(const BookGroup& group, const fs::path& dir, FavouritesResult& result)
{
    std::error_code ec;
    for (const auto& r : group.records) {
        if (r.deleted || r.kind != RecordKind::Link)
            continue;
        const fs::path file = dir / SafeFileName(r.heading, ".url");
        const fs::file_status st = fs::symlink_status(file, ec);
        std::string existing, error;
        if (fs::is_regular_file(st) && !platform::ReadWholeFile(file.string(), existing, error))
            existing.clear();
        if (fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
            NoteFailure(result, Cp("Не удалось записать файл ") + PathText(file)
                                    + Cp(": на его месте папка или другой объект, не файл"));
            continue;
        }
        if (!platform::ReplaceFile(file.string(), UpdateInternetShortcut(existing, UrlOf(r)), error)) {
            NoteFailure(result, error);
            continue;
        }
        ++result.filesWritten;
    }
}

// The group's links into dir, then each child group into a folder of its
// name, depth first in tree order, without recursion.
void ExportDir(const BookGroup& top, const fs::path& folder, FavouritesResult& result, const StatusText& status)
{
    std::vector<std::pair<const BookGroup*, fs::path>> pending {{&top, folder}};
    while (!pending.empty()) {
        auto [group, dir] = std::move(pending.back());
        pending.pop_back();
        if (group != &top) {
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(dir, ec);
            bool usable = fs::is_directory(st);
            if (!fs::exists(st))
                usable = fs::create_directory(dir, ec) && !ec;
            if (!usable) {
                NoteFailure(result, Cp("Не удалось создать папку ") + PathText(dir) + ": "
                                        + (ec ? ErrorText(ec) : Cp("на её месте файл или ссылка, не папка")));
                continue;
            }
            if (status)
                status(Cp("Обработка группы ") + SystemTextToCp1251(dir.string()));
        }
        ExportLinks(*group, dir, result);
        for (auto c = group->children.rbegin(); c != group->children.rend(); ++c)
            pending.emplace_back(c->get(), dir / SafeFileName((*c)->name));
    }
}

// ---- bookmarks ----------------------------------------------------------------

void AppendLinks(std::string& out, const BookGroup& group)
{
    out += kListStart;
    for (const auto& r : group.records) {
        if (r.deleted || r.kind != RecordKind::Link)
            continue;
        out += kLinkLine[0];
        out += HtmlEscape(UrlOf(r));
        out += kLinkLine[1];
        out += HtmlEscape(r.heading);
        out += kLinkLine[2];
    }
}

// The group's list: its links, then each child group's folder line and
// list, then the list end; without recursion.
void AppendList(std::string& out, const BookGroup& top)
{
    std::vector<std::pair<const BookGroup*, size_t>> open {{&top, 0}};
    AppendLinks(out, top);
    while (!open.empty()) {
        auto& [group, next] = open.back();
        if (next == group->children.size()) {
            out += kListEnd;
            open.pop_back();
            continue;
        }
        const BookGroup& child = *group->children[next++];
        out += kFolderLine[0];
        out += HtmlEscape(child.name);
        out += kFolderLine[1];
        AppendLinks(out, child);
        open.emplace_back(&child, 0);
    }
}

// A file that declares Windows-1251 (as ours do) is taken at its word;
// otherwise valid UTF-8 is UTF-8 (plain ASCII reads the same either way).
bool LooksLikeUtf8(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, 2048);
    if (FindNoCase(head, "charset=windows-1251", 0) != std::string_view::npos)
        return false;
    return IsValidUtf8(bytes);
}

// One tag of the bookmarks file: its name in lower case ("/dl" for an end
// tag) and its attributes.
struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    std::string Attribute(std::string_view key) const
    {
        for (const auto& [k, v] : attributes)
            if (EqualsNoCase(k, key))
                return v;
        return {};
    }
};

// Reads the tag that starts at data[pos] == '<'; leaves pos after it.
Tag ReadTag(std::string_view data, size_t& pos)
{
    Tag tag;
    size_t i = pos + 1;
    const auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '!';
    };
    while (i < data.size() && nameChar(data[i]))
        tag.name += static_cast<char>(LowerChar(data[i++]));
    while (i < data.size() && data[i] != '>') {
        const char c = data[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/') {
            ++i;
            continue;
        }
        std::string key;
        while (i < data.size() && data[i] != '=' && data[i] != '>' && data[i] != ' ' && data[i] != '\t'
               && data[i] != '\r' && data[i] != '\n')
            key += data[i++];
        std::string value;
        while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
            ++i;
        if (i < data.size() && data[i] == '=') {
            ++i;
            while (i < data.size() && (data[i] == ' ' || data[i] == '\t'))
                ++i;
            if (i < data.size() && (data[i] == '"' || data[i] == '\'')) {
                const char quote = data[i++];
                const size_t end = data.find(quote, i);
                const size_t stop = end == std::string_view::npos ? data.size() : end;
                value = std::string(data.substr(i, stop - i));
                i = end == std::string_view::npos ? data.size() : end + 1;
            } else {
                while (i < data.size() && data[i] != '>' && data[i] != ' ' && data[i] != '\t' && data[i] != '\r'
                       && data[i] != '\n')
                    value += data[i++];
            }
        }
        if (!key.empty())
            tag.attributes.emplace_back(std::move(key), DecodeHtmlEntities(value));
    }
    pos = i < data.size() ? i + 1 : data.size();
    return tag;
}

// The text up to the end tag `endTag` (such as "</a>"), decoded; pos is left
// after the end tag. `missingFrom` remembers where a search found no end
// tag, so that many unclosed elements do not search the rest of the file
// again and again.
std::string ReadElementText(std::string_view data, size_t& pos, std::string_view endTag, size_t& missingFrom)
{
    size_t end = pos >= missingFrom ? std::string_view::npos : FindNoCase(data, endTag, pos);
    if (end == std::string_view::npos) {
        missingFrom = std::min(missingFrom, pos);
        end = data.size();
    }
    std::string text = DecodeHtmlEntities(Trim(data.substr(pos, end - pos)));
    pos = std::min(data.size(), end + endTag.size());
    return Utf8ToCp1251(text);
}

} // namespace

// ---- Internet shortcut files ----------------------------------------------

std::string ReadInternetShortcutUrl(std::string_view fileText)
{
    const std::string text = ImportedTextToCp1251(fileText);
    std::string_view rest = text;
    bool inSection = false;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            inSection = close != std::string_view::npos && EqualsNoCase(Trim(line.substr(1, close - 1)), kSection);
            continue;
        }
        if (!inSection)
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || !EqualsNoCase(Trim(line.substr(0, eq)), kUrlKey))
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value.substr(0, kMaxShortcutUrl));
    }
    return {};
}

std::string UpdateInternetShortcut(std::string_view fileText, std::string_view url)
{
    const std::string urlLine = std::string(kUrlKey) + "=" + std::string(url);
    std::string out;
    std::string_view rest = fileText;
    bool inSection = false, sectionSeen = false, written = false;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        const std::string_view raw = lf == std::string_view::npos ? rest : rest.substr(0, lf + 1);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        const std::string_view line = Trim(raw);
        const std::string_view ending = raw.substr(raw.find_last_not_of("\r\n") + 1);
        const std::string_view eol = ending.empty() ? std::string_view("\r\n") : ending;
        if (!line.empty() && line.front() == '[') {
            if (inSection && !written) {
                out += urlLine;
                out += "\r\n";
                written = true;
            }
            const size_t close = line.find(']');
            inSection = close != std::string_view::npos && EqualsNoCase(Trim(line.substr(1, close - 1)), kSection);
            sectionSeen = sectionSeen || inSection;
            out += raw;
            if (ending.empty())
                out += eol;
            continue;
        }
        if (inSection && !written) {
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos && line.front() != ';'
                && EqualsNoCase(Trim(line.substr(0, eq)), kUrlKey)) {
                out += urlLine;
                out += eol;
                written = true;
                continue;
            }
        }
        out += raw;
    }
    if (!written) {
        if (!sectionSeen) {
            if (!out.empty() && out.back() != '\n')
                out += "\r\n";
            out += "[";
            out += kSection;
            out += "]\r\n";
        } else if (!out.empty() && out.back() != '\n') {
            out += "\r\n";
        }
        out += urlLine;
        out += "\r\n";
    }
    return out;
}

std::string SafeFileName(std::string_view name, std::string_view suffix)
{
    std::string safe;
    safe.reserve(name.size() + 1);
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    if (safe.find_first_not_of('.') == std::string::npos)
        safe.insert(safe.begin(), '_');
    std::string disk = Cp1251ToUtf8(safe);
    const size_t room = kNameMax > suffix.size() ? kNameMax - suffix.size() : 0;
    if (disk.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(disk[cut]) & 0xC0) == 0x80)
            --cut; // not in the middle of a character
        disk.resize(cut);
    }
    disk += suffix;
    return disk;
}

std::string NameFromDisk(std::string_view diskName)
{
    return SystemTextToCp1251(diskName);
}

// ---- folders ----------------------------------------------------------------

FavouritesResult ImportFavouritesFolder(CCorvaneDoc& doc, const std::string& folder, const StatusText& status)
{
    BookGroup* favourites = doc.Slot(SpecialSlot::Favourites);
    if (!favourites)
        return NoFavourites();
    return ImportFolderIntoGroup(doc, *favourites, folder, status);
}

FavouritesResult ImportFolderIntoGroup(CCorvaneDoc& doc, BookGroup& group, const std::string& folder,
                                       const StatusText& status)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return NoFolder(folder);
    FavouritesResult result;
    ImportTree(doc, group, folder, result, status);
    if (result.groupsCreated || result.linksAdded)
        doc.SetModified(true);
    Finish(result);
    return result;
}

FavouritesResult ExportFavouritesFolder(const CCorvaneDoc& doc, const std::string& folder, const StatusText& status)
{
    const BookGroup* favourites = doc.Slot(SpecialSlot::Favourites);
    if (!favourites)
        return NoFavourites();
    return ExportGroupToFolder(*favourites, folder, status);
}

FavouritesResult ExportGroupToFolder(const BookGroup& group, const std::string& folder, const StatusText& status)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return NoFolder(folder);
    FavouritesResult result;
    ExportDir(group, folder, result, status);
    Finish(result);
    return result;
}

// ---- bookmarks ----------------------------------------------------------------

std::string BuildBookmarks(const BookGroup& group)
{
    std::string out;
    out += kBookmarksHead;
    out += kBookmarksCharset;
    out += kBookmarksTitle;
    AppendList(out, group);
    return out;
}

FavouritesResult ExportBookmarks(const CCorvaneDoc& doc, const std::string& path)
{
    const BookGroup* favourites = doc.Slot(SpecialSlot::Favourites);
    if (!favourites)
        return NoFavourites();
    FavouritesResult result;
    if (!WriteOutputFile(path, BuildBookmarks(*favourites), result.message))
        return Failure(FavouritesStatus::WriteFailed, result.message);
    Finish(result);
    return result;
}

FavouritesResult ImportBookmarks(CCorvaneDoc& doc, const std::string& path)
{
    BookGroup* favourites = doc.Slot(SpecialSlot::Favourites);
    if (!favourites)
        return NoFavourites();
    std::string bytes, error;
    if (!platform::ReadWholeFile(path, bytes, error))
        return Failure(FavouritesStatus::CannotRead, error);
    return ImportBookmarksData(doc, *favourites, bytes);
}

FavouritesResult ImportBookmarksData(CCorvaneDoc& doc, BookGroup& group, std::string_view bytes)
{
    // Work on UTF-8 (character references name Unicode characters); every
    // text taken is converted to Windows-1251 at the end.
    std::string utf8;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        utf8 = bytes.substr(3);
    else if (LooksLikeUtf8(bytes))
        utf8 = bytes;
    else
        utf8 = Cp1251ToUtf8(bytes);
    const std::string_view data = utf8;

    FavouritesResult result;
    // Links of each group met (in the order met), appended when the whole
    // file has been read.
    std::vector<std::unique_ptr<GroupLinks>> lists;
    std::unordered_map<const BookGroup*, GroupLinks*> listOf;
    auto linksOf = [&](BookGroup* g) -> GroupLinks& {
        GroupLinks*& l = listOf[g];
        if (!l) {
            lists.push_back(std::make_unique<GroupLinks>(*g));
            l = lists.back().get();
        }
        return *l;
    };
    ChildGroups children;
    size_t noEndH3 = data.size(), noEndA = data.size();
    // The open lists: the outermost one is the group itself, each folder
    // heading names the group of the list that follows it.
    std::vector<BookGroup*> open;
    BookGroup* folder = nullptr;
    BookRecord* lastLink = nullptr;
    auto current = [&]() -> BookGroup* { return open.empty() ? &group : open.back(); };

    size_t pos = 0;
    while (pos < data.size()) {
        const size_t lt = data.find('<', pos);
        if (lt == std::string_view::npos)
            break;
        pos = lt;
        if (data.substr(pos, 4) == "<!--") {
            const size_t end = data.find("-->", pos + 4);
            pos = end == std::string_view::npos ? data.size() : end + 3;
            continue;
        }
        const Tag tag = ReadTag(data, pos);
        if (tag.name == "h3") {
            const std::string name = ReadElementText(data, pos, "</h3>", noEndH3);
            // Past the deepest level a book holds, the folder is the group
            // of the list it stands in, which keeps its links.
            folder = &children.FindOrCreate(doc, *current(), name, result.groupsCreated, result.foldersMerged);
            lastLink = nullptr;
        } else if (tag.name == "a") {
            std::string url = Utf8ToCp1251(Trim(tag.Attribute("href")));
            url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == '\r' || c == '\n'; }),
                      url.end());
            const std::string title = ReadElementText(data, pos, "</a>", noEndA);
            lastLink = nullptr;
            GroupLinks& links = linksOf(current());
            // "place:" entries are a browser's own saved queries, not links.
            if (url.empty() || FindNoCase(url, "place:", 0) == 0 || links.Contains(title, url)) {
                ++result.linksSkipped;
                continue;
            }
            lastLink = &links.Add(doc, title, url);
            ++result.linksAdded;
        } else if (tag.name == "dd") {
            // The description of the link just read.
            size_t end = data.find('<', pos);
            if (end == std::string_view::npos)
                end = data.size();
            const std::string text = Utf8ToCp1251(DecodeHtmlEntities(Trim(data.substr(pos, end - pos))));
            if (lastLink && !text.empty())
                lastLink->info = MakeLinkInfo(lastLink->info, text);
            lastLink = nullptr;
            pos = end;
        } else if (tag.name == "dl") {
            open.push_back(folder ? folder : current());
            folder = nullptr;
            lastLink = nullptr;
        } else if (tag.name == "/dl") {
            if (!open.empty())
                open.pop_back();
            lastLink = nullptr;
        }
    }
    for (auto& links : lists)
        links->Flush(doc);
    if (result.groupsCreated || result.linksAdded)
        doc.SetModified(true);
    Finish(result);
    return result;
}

std::string DecodeHtmlEntities(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '&') {
            out += utf8[i];
            continue;
        }
        const size_t semi = utf8.find(';', i + 1);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view ref = utf8.substr(i + 1, semi - i - 1);
        uint32_t cp = 0;
        bool known = true;
        if (!ref.empty() && ref[0] == '#') {
            const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            known = !digits.empty();
            for (char c : digits) {
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else {
                    known = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                if (cp > 0x10FFFF) {
                    known = false;
                    break;
                }
            }
            if (known && (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)))
                cp = 0xFFFD;
        } else if (ref == "amp") {
            cp = '&';
        } else if (ref == "lt") {
            cp = '<';
        } else if (ref == "gt") {
            cp = '>';
        } else if (ref == "quot") {
            cp = '"';
        } else if (ref == "apos") {
            cp = '\'';
        } else if (ref == "nbsp") {
            cp = 0xA0;
        } else {
            known = false;
        }
        if (!known) {
            out += '&';
            continue;
        }
        AppendUtf8(out, cp);
        i = semi;
    }
    return out;
}

std::string BookmarksFileName(const std::string& path) { return AddDefaultExtension(path, "htm"); }

} // namespace corvane
