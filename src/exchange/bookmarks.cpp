#include "exchange/bookmarks.h"

#include "base/strings.h"
#include "base/text.h"
#include "exchange/catalog.h"
#include "exchange/csv.h"
#include "exchange/favouritesshared.h"
#include "exchange/html.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace corvane {
namespace {

using namespace favourites;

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
    "<DT><A HREF=\"", "\" ADD_DATE=\"1110643632\" LAST_VISIT=\"1117642553\" LAST_MODIFIED=\"1114071767\">", "</A>\r\n"};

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

using namespace favourites;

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
    if (!WriteOutputFile(path, BuildBookmarks(*favourites), result.message()))
        return Failure(FavouritesStatus::WriteFailed, result.message());
    Finish(result);
    return result;
}

FavouritesResult ImportBookmarks(CCorvaneDoc& doc, const std::string& path)
{
    BookGroup* favourites = doc.Slot(SpecialSlot::Favourites);
    if (!favourites)
        return NoFavourites();
    std::string bytes;
    if (const auto read = platform::ReadWholeFile(path, bytes); !read)
        return Failure(FavouritesStatus::CannotRead, read.message());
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
            url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == '\r' || c == '\n'; }), url.end());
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

std::string BookmarksFileName(const std::string& path)
{
    return AddDefaultExtension(path, "htm");
}

} // namespace corvane
