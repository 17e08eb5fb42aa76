#include "exchange/catalog.h"

#include "base/strings.h"
#include "base/text.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane {

const char* const kDefaultCatalogExtensions =
    ";exe;ace;rar;zip;7z;cab;msi;cdi;mcd;doc;wri;xls;mdb;txt;htm;html;dwg;jbc;mht;reg;hlp;chm;avi;mp3;bmp;gif;"
    "jpg;mpeg;mpg;mid;wmv;csv;pdf;eml;iaf;swf;3dr;dwg;cdw;frw;";
const char* const kDefaultCatalogDescriptions = "dirinfo,file_id.diz,descript.ion,readme,read.me,readme.txt";

namespace {

constexpr size_t kDescriptionLimit = 2000;
// Enough bytes for 2000 characters of UTF-8 text from the code page (at most
// three bytes each) and one more, so that any longer text is known to be.
constexpr size_t kDescriptionReadLimit = 3 * kDescriptionLimit + 8;

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// A name or text from the disk as a book text.
std::string BookText(const std::string& bytes)
{
    return SystemTextToCp1251(bytes);
}

// Reads the start of a description file: the text up to the first zero
// byte, as much of it as the note can keep. False when it cannot be read.
bool ReadDescription(const platform::OpenFolder& dir, const std::string& name, std::string& text)
{
    platform::InputFile file;
    if (!dir.OpenFile(name, file))
        return false;
    platform::FileInfo info;
    if (!file.Stat(info) || !info.regular)
        return false;
    std::string data(kDescriptionReadLimit, '\0');
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const long n = file.Read(data.data() + done, data.size() - done);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (data.find('\0', done) < done + static_cast<size_t>(n)) {
            done += static_cast<size_t>(n);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!ok)
        return false;
    data.resize(done);
    const auto zero = data.find('\0');
    const bool cutShort = zero == std::string::npos && done == kDescriptionReadLimit;
    if (zero != std::string::npos)
        data.resize(zero);
    if (!IsAscii(data)) {
        // A text cut by the read limit may end inside a UTF-8 sequence.
        std::string utf8 = data;
        for (int i = 0; cutShort && i < 3 && !utf8.empty() && !IsValidUtf8(utf8); ++i)
            utf8.pop_back();
        if (IsValidUtf8(utf8))
            data = Utf8ToCp1251(utf8);
    }
    text = CutDescription(data);
    return true;
}

using Entry = platform::FolderEntry;

// One folder being scanned: its open descriptor, its entries, the next one
// to look at, and what it adds to its group.
struct Folder {
    platform::OpenFolder dir;
    std::string path;
    BookGroup* group = nullptr;
    std::vector<Entry> entries;
    size_t next = 0;
    SystemTime now;
    std::unordered_map<std::string, BookGroup*> children;
    bool childrenKnown = false;
    std::unordered_set<std::string> headings; // live records, any kind
    std::unordered_set<std::string> notes; // live notes
    bool headingsKnown = false;
    std::vector<BookRecord> added;
};

class Scanner {
public:
    Scanner(CCorvaneDoc& doc, const CatalogOptions& options, const CatalogProgress& progress, CatalogResult& result)
        : doc_(doc), extensions_(UpperCase(NormaliseExtensionList(options.extensions))),
          descriptions_(UpperCase(options.descriptions)), addDescriptions_(options.addDescriptions),
          progress_(progress), result_(result)
    {
    }

    // Scans the open folder (not open when it could not be opened) and
    // every folder below it, depth first, without recursion: each open
    // folder is a frame on a list. A folder's records are appended to its
    // group when the folder is finished.
    void Scan(platform::OpenFolder dir, const std::string& path, BookGroup* group)
    {
        std::vector<std::unique_ptr<Folder>> open;
        Begin(open, std::move(dir), path, group);
        while (!open.empty()) {
            Folder& f = *open.back();
            if (stopped_ || f.next == f.entries.size()) {
                Finish(f);
                open.pop_back();
                if (!open.empty())
                    open.back()->now = NowLocal();
                continue;
            }
            const Entry& entry = f.entries[f.next++];
            const std::string text = BookText(entry.name);
            const std::string key = UpperCase(text);
            if (entry.directory) {
                BookGroup* child = ChildGroup(f, text, key);
                platform::OpenFolder childDir = f.dir.OpenChild(entry.name);
                const std::string childPath = f.path + "/" + entry.name;
                Begin(open, std::move(childDir), childPath, child);
                continue;
            }
            AddFile(f, entry, text, key);
        }
    }

private:
    // Starts a folder: counts it, asks the progress callback, lists it.
    void Begin(std::vector<std::unique_ptr<Folder>>& open, platform::OpenFolder dir, const std::string& path,
               BookGroup* group)
    {
        ++result_.folders;
        if (progress_ && !progress_(static_cast<int>(result_.folders), path)) {
            stopped_ = result_.stopped = true;
            return;
        }
        if (!dir.IsOpen())
            return;
        auto f = std::make_unique<Folder>();
        if (!dir.List(f->entries))
            return;
        f->dir = std::move(dir);
        f->path = path;
        f->group = group;
        f->now = NowLocal();
        open.push_back(std::move(f));
    }

    void Finish(Folder& f)
    {
        f.dir.Close();
        if (f.added.empty())
            return;
        BookGroup* group = f.group;
        doc_.ChangeRecords(group, [&] {
            group->records.reserve(group->records.size() + f.added.size());
            for (auto& r : f.added)
                group->records.push_back(std::move(r));
        });
    }

    // The group of a subfolder: a child of the same name (case ignored), or
    // a new one. Past the deepest level a book holds, the folder's own group
    // takes what lies below it.
    BookGroup* ChildGroup(Folder& f, const std::string& text, const std::string& key)
    {
        if (!f.childrenKnown) {
            for (const auto& c : f.group->children)
                f.children.emplace(UpperCase(c->name), c.get());
            f.childrenKnown = true;
        }
        BookGroup*& child = f.children[key];
        if (child)
            return child;
        if (!f.group->CanHoldBelow()) {
            ++result_.foldersMerged;
            f.children.erase(key);
            return f.group;
        }
        auto g = std::make_unique<BookGroup>();
        g->name = text;
        g->type = GroupType::Ordinary;
        g->created = f.now;
        g->id = doc_.NextId();
        child = doc_.InsertGroup(f.group, std::move(g));
        ++result_.groupsAdded;
        return child;
    }

    void AddFile(Folder& f, const Entry& entry, const std::string& text, const std::string& key)
    {
        const bool listed = extensions_.find(";" + FileExtension(key) + ";") != std::string::npos;
        const bool description = addDescriptions_ && descriptions_.find(key) != std::string::npos;
        if (!listed && !description)
            return;
        if (!f.headingsKnown) {
            for (const auto& r : f.group->records) {
                if (!r.IsLive())
                    continue;
                f.headings.insert(UpperCase(r.heading));
                if (r.kind == RecordKind::Note)
                    f.notes.insert(UpperCase(r.heading));
            }
            f.headingsKnown = true;
        }
        if (listed && f.headings.insert(key).second) {
            BookRecord r;
            r.kind = RecordKind::Link;
            r.heading = text;
            r.created = r.modified = f.now;
            r.id = doc_.NextId();
            f.added.push_back(std::move(r));
            ++result_.filesAdded;
        }
        std::string info;
        if (description && !f.notes.count(key) && ReadDescription(f.dir, entry.name, info)) {
            f.notes.insert(key);
            f.headings.insert(key);
            BookRecord r;
            r.kind = RecordKind::Note;
            r.heading = text;
            r.info = std::move(info);
            r.created = r.modified = f.now;
            r.id = doc_.NextId();
            f.added.push_back(std::move(r));
            ++result_.notesAdded;
        }
    }

    CCorvaneDoc& doc_;
    const std::string extensions_;
    const std::string descriptions_;
    const bool addDescriptions_;
    const CatalogProgress& progress_;
    CatalogResult& result_;
    bool stopped_ = false;
};

} // namespace

std::string NormaliseExtensionList(const std::string& list)
{
    std::string out = list;
    if (out.empty() || out.front() != ';')
        out.insert(out.begin(), ';');
    if (out.back() != ';')
        out += ';';
    return out;
}

std::string FileExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

bool ExtensionListed(const std::string& normalisedList, const std::string& fileName)
{
    const std::string needle = ";" + UpperCase(FileExtension(fileName)) + ";";
    return ContainsNoCase(normalisedList, needle);
}

bool IsDescriptionFile(const std::string& descriptionList, const std::string& fileName)
{
    return !fileName.empty() && ContainsNoCase(descriptionList, fileName);
}

std::string CutDescription(const std::string& text)
{
    if (text.size() <= kDescriptionLimit)
        return text;
    return text.substr(0, kDescriptionLimit) + std::string(17, '.');
}

std::string CatalogStatusText(const std::string& folder)
{
    return Str(IDS_CATALOG_FOLDER) + BookText(folder);
}

int CatalogProgressPosition(int folderCount)
{
    return (folderCount % 100) / 10;
}

CatalogResult ScanFolder(CCorvaneDoc& doc, BookGroup* group, const std::string& folder, const CatalogOptions& options,
                         const CatalogProgress& progress)
{
    CatalogResult result;
    if (!CanImportInto(group)) {
        result.Set(CatalogStatus::WrongGroup, Cp("В этой группе нельзя создать каталог файлов!"));
        return result;
    }
    if (folder.empty() || !platform::IsDirectory(folder)) {
        result.Set(CatalogStatus::NoFolder, Format(Str(IDS_CATALOG_NOT_FOUND), BookText(folder)));
        return result;
    }
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    Scanner scanner(doc, options, progress, result);
    scanner.Scan(platform::OpenFolder::Open(path), path, group);
    if (result.groupsAdded || result.filesAdded || result.notesAdded)
        doc.SetModified(true);
    if (result.foldersMerged > 0)
        result.message() =
            Format(Cp("Папки, вложенные глубже %d уровней, не стали группами: их файлы добавлены в "),
                   static_cast<long long>(kMaxGroupDepth))
            + Format(Cp("самую глубокую допустимую группу (папок: %d)."), static_cast<long long>(result.foldersMerged));
    return result;
}

} // namespace corvane
