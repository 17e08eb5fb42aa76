/*
 * Moves links between the book and folder trees of Internet shortcut files. Import walks the
 * folder with an explicit stack of PendingFolder. Each folder's group is found or made under its
 * parent just before the folder is read. ImportDir then turns that folder's ".url" files into
 * links through one GroupLinks and hands back its subfolders, which are pushed in reverse so they
 * pop in name order. Export mirrors this with a stack of group and folder pairs: each child folder
 * is made before ExportLinks writes one shortcut file per live link through
 * UpdateInternetShortcut. Counts and failures collect in one FavouritesResult that is passed to
 * Finish at the end.
 */
#include "exchange/shortcuts.h"

#include "base/strings.h"
#include "base/text.h"
#include "exchange/catalog.h"
#include "exchange/csv.h"
#include "exchange/favouritesshared.h"
#include "exchange/html.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace corvane {
namespace {

using namespace favourites;

constexpr std::string_view kSection = "InternetShortcut";
constexpr std::string_view kUrlKey = "URL";
// SafeFileName's limit applies with the suffix included: with ".url" (4 bytes) the name part keeps
// at most 251 bytes.
constexpr size_t kNameMax = 255; // bytes in one file name

// ---- folder import ----------------------------------------------------------

// A folder waiting to be imported: the group it goes into is found or made
// when its turn comes (the top folder has its group already).
struct PendingFolder {
    fs::path path;
    BookGroup* parent = nullptr; // nullptr for the top folder
    BookGroup* group = nullptr; // the top folder's group
};

// One folder: its shortcut files become links of `group`; its subfolders,
// in name order, are added to `subfolders`.
void ImportDir(CCorvaneDoc& doc, BookGroup& group, const fs::path& dir, FavouritesResult& result,
               std::vector<fs::path>& subfolders)
{
    // One error code serves the listing and the later per-entry status calls.
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // Listing stops at the first error, and the entries read so far are kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec) {
        NoteFailure(result, Cp("Не удалось прочитать папку ") + PathText(dir) + ": " + ErrorText(ec));
        // A folder that failed partway is still imported with whatever was listed; it is given up
        // only when nothing was listed.
        if (entries.empty())
            return;
    }
    // A stable order, whatever order the file system lists the entries in.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        // Names are compared as raw bytes, not by locale, so "B" sorts before "a".
        return a.path().filename().native() < b.path().filename().native();
    });

    // One GroupLinks collects the whole folder's links and is flushed once, after the last entry.
    GroupLinks links(group);
    for (const auto& entry : entries) {
        const std::string diskName = entry.path().filename().native();
        // symlink_status judges a symbolic link as the link itself. An entry whose status cannot
        // be read is skipped without a note.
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
        // The extension was just checked to be "url", so the last dot is the one before it:
        // "Site.com.url" gives the title "Site.com".
        const size_t dot = diskName.rfind('.');
        // status follows links, so a symbolic link to a regular shortcut file is read, unlike a
        // link to a folder.
        if (!fs::is_regular_file(entry.status(ec)))
            continue;
        // A shortcut is a few hundred bytes: never read more than the bound
        // (one byte past it tells a larger file).
        std::string text;
        if (const auto read = platform::ReadFileStart(entry.path().string(), kMaxShortcutFile + 1, text); !read) {
            NoteFailure(result, read.message());
            continue;
        }
        if (text.size() > kMaxShortcutFile) {
            // Every oversized file is counted, but only the first one's path is kept: the
            // post-increment tests the count before it grows.
            if (result.filesTooLarge++ == 0)
                result.firstTooLarge = SystemTextToCp1251(entry.path().string());
            continue;
        }
        const std::string url = ReadInternetShortcutUrl(text);
        const std::string title = NameFromDisk(diskName.substr(0, dot));
        // A file with no address is counted as skipped, and so is a title and address pair that
        // the group's links already contain.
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
    // The top folder starts with its group set, so it is neither looked up nor reported through
    // status.
    std::vector<PendingFolder> pending {{folder, nullptr, &top}};
    std::vector<fs::path> subfolders;
    while (!pending.empty()) {
        // Taking the last pushed folder gives depth-first order.
        PendingFolder next = std::move(pending.back());
        pending.pop_back();
        BookGroup* group = next.group;
        if (!group) {
            if (status)
                status(Cp("Обработка папки ") + SystemTextToCp1251(next.path.string()));
            // The group is sought or made under the group of the folder that listed this one, and
            // the outcome is counted in groupsCreated or foldersMerged.
            group = &children.FindOrCreate(doc, *next.parent, NameFromDisk(next.path.filename().native()),
                                           result.groupsCreated, result.foldersMerged);
        }
        subfolders.clear();
        ImportDir(doc, *group, next.path, result, subfolders);
        // Pushing in reverse makes the first name pop first: a, b, c are pushed as c, b, a.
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
        // The file name comes from the link's heading with ".url" appended, made safe for the
        // disk.
        const fs::path file = dir / SafeFileName(r.heading, ".url");
        const fs::file_status st = fs::symlink_status(file, ec);
        std::string existing;
        // Text is kept only from a regular file. For a link or a failed read it stays empty, so a
        // fresh shortcut is written.
        if (fs::is_regular_file(st) && !platform::ReadWholeFile(file.string(), existing))
            existing.clear();
        // Folders, devices and the like are refused. A symbolic link passes this check and is
        // handed to ReplaceFile.
        if (fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
            NoteFailure(result, Cp("Не удалось записать файл ") + PathText(file)
                                    + Cp(": на его месте папка или другой объект, не файл"));
            continue;
        }
        // With an existing text, all of it but the URL line is kept. With an empty one, only the
        // section header and the URL line are written.
        if (const auto written = platform::ReplaceFile(file.string(), UpdateInternetShortcut(existing, UrlOf(r)));
            !written) {
            NoteFailure(result, written.message());
            continue;
        }
        ++result.filesWritten;
    }
}

// The group's links into dir, then each child group into a folder of its
// name, depth first in tree order, without recursion.
void ExportDir(const BookGroup& top, const fs::path& folder, FavouritesResult& result, const StatusText& status)
{
    // The top group writes into folder itself, which the caller has checked is a directory.
    std::vector<std::pair<const BookGroup*, fs::path>> pending {{&top, folder}};
    while (!pending.empty()) {
        auto [group, dir] = std::move(pending.back());
        pending.pop_back();
        if (group != &top) {
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(dir, ec);
            bool usable = fs::is_directory(st);
            // An existing directory is reused and an absent name is created. A file or symbolic
            // link there (even one to a folder) leaves usable false, and the continue below then
            // skips the group's whole subtree, because its children are never pushed.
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
        // Pushing in reverse keeps the children in tree order as they pop.
        for (auto c = group->children.rbegin(); c != group->children.rend(); ++c)
            pending.emplace_back(c->get(), dir / SafeFileName((*c)->name));
    }
}

} // namespace

using namespace favourites;

// ---- Internet shortcut files ----------------------------------------------

std::string ReadInternetShortcutUrl(std::string_view fileText)
{
    // The whole text is converted first, so the value returned is in Windows-1251.
    const std::string text = ImportedTextToCp1251(fileText);
    std::string_view rest = text;
    bool inSection = false;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        // Blank lines and lines starting with ';' are comments and are skipped.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' ends the section. The name is trimmed and compared without
            // case, so "[ internetshortcut ]" matches.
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
        // The value is cut to kMaxShortcutUrl bytes.
        return std::string(value.substr(0, kMaxShortcutUrl));
    }
    return {};
}

std::string UpdateInternetShortcut(std::string_view fileText, std::string_view url)
{
    // The key is always written as "URL", whatever case the file used.
    const std::string urlLine = std::string(kUrlKey) + "=" + std::string(url);
    std::string out;
    std::string_view rest = fileText;
    bool inSection = false, sectionSeen = false, written = false;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        // raw keeps its line ending, so unchanged lines are copied byte for byte.
        const std::string_view raw = lf == std::string_view::npos ? rest : rest.substr(0, lf + 1);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        const std::string_view line = Trim(raw);
        // ending holds the trailing CR/LF characters. For a last line without one, eol falls back
        // to CRLF.
        const std::string_view ending = raw.substr(raw.find_last_not_of("\r\n") + 1);
        const std::string_view eol = ending.empty() ? std::string_view("\r\n") : ending;
        if (!line.empty() && line.front() == '[') {
            // The section ended without a URL key, so the line is inserted just before the next
            // header, at the end of that section.
            if (inSection && !written) {
                out += urlLine;
                out += "\r\n";
                written = true;
            }
            const size_t close = line.find(']');
            inSection = close != std::string_view::npos && EqualsNoCase(Trim(line.substr(1, close - 1)), kSection);
            sectionSeen = sectionSeen || inSection;
            out += raw;
            // A header on the last line without a newline gets one, so anything appended after it
            // starts on its own line.
            if (ending.empty())
                out += eol;
            continue;
        }
        // Only the first URL key of the first matching section is replaced; later ones are copied
        // as they stand.
        if (inSection && !written) {
            const size_t eq = line.find('=');
            // Finding '=' means the line is not empty, so front() is valid here.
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
    // Either no section existed, and a new header is appended, or the section ran to the end of
    // the text. Empty input gives "[InternetShortcut]\r\nURL=...\r\n".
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
    // An empty name or one of dots only gets a "_" in front: "" gives "_" and ".." gives "_..".
    if (safe.find_first_not_of('.') == std::string::npos)
        safe.insert(safe.begin(), '_');
    std::string disk = Cp1251ToUtf8(safe);
    // room is the byte budget left for the name; a suffix of 255 bytes or more leaves 0.
    const size_t room = kNameMax > suffix.size() ? kNameMax - suffix.size() : 0;
    if (disk.size() > room) {
        size_t cut = room;
        // disk[cut] is the first byte dropped. The cut backs up over UTF-8 continuation bytes
        // (10xxxxxx): with room 251 and a two-byte character at 250–251, cut becomes 250.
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
    // With no favourites slot, nothing is read and only the NoFavourites result comes back.
    if (!favourites)
        return NoFavourites();
    return ImportFolderIntoGroup(doc, *favourites, folder, status);
}

FavouritesResult ImportFolderIntoGroup(CCorvaneDoc& doc, BookGroup& group, const std::string& folder,
                                       const StatusText& status)
{
    std::error_code ec;
    // The error_code overload does not throw: a missing or unreadable folder gives NoFolder.
    if (!fs::is_directory(folder, ec))
        return NoFolder(folder);
    FavouritesResult result;
    ImportTree(doc, group, folder, result, status);
    // Only new groups or links mark the book modified; merged folders and skipped links alone do
    // not.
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
    // The target folder must already exist; it is never created here.
    if (!fs::is_directory(folder, ec))
        return NoFolder(folder);
    FavouritesResult result;
    ExportDir(group, folder, result, status);
    Finish(result);
    return result;
}

} // namespace corvane
