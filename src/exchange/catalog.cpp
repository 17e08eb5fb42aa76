/*
 * Catalogues a folder tree into a book group. A Reader walks the folders depth first without
 * recursion and sends a sink an Enter step for each folder it enters and a Leave step carrying the
 * files it picked there, and CatalogMerger applies those steps to the document. Enter finds or
 * creates a child group by case-insensitive name, or reuses the parent past the deepest level;
 * Leave adds a link per listed file and a note per description file whose heading is new. The
 * merger observes the document, drops its cached names when others change groups or records, and
 * ignores further steps once its groups are removed or the tree is reset.
 */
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

// Wrapped in semicolons so that a lookup of ";EXT;" only matches a whole entry; Reader upper-cases
// the list before comparing.
const char* const kDefaultCatalogExtensions =
    ";exe;ace;rar;zip;7z;cab;msi;cdi;mcd;doc;wri;xls;mdb;txt;htm;html;dwg;jbc;mht;reg;hlp;chm;avi;mp3;bmp;gif;"
    "jpg;mpeg;mpg;mid;wmv;csv;pdf;eml;iaf;swf;3dr;dwg;cdw;frw;";
// Reader upper-cases this list and looks for the upper-cased file name anywhere in it, so a name
// such as "READ" also matches, being part of "README".
const char* const kDefaultCatalogDescriptions = "dirinfo,file_id.diz,descript.ion,readme,read.me,readme.txt";

namespace {

// Counted in Windows-1251 bytes, one per character; CutDescription keeps this many and marks
// longer text.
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
    // Only regular files are read as descriptions; a folder or device with a description name is
    // refused.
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
        // The buffer's unread tail is already zero, so only a zero within the n bytes just read
        // ends the text early.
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
    // The text filled all 6008 bytes without a zero byte, so it may have been cut inside a UTF-8
    // sequence.
    const bool cutShort = zero == std::string::npos && done == kDescriptionReadLimit;
    if (zero != std::string::npos)
        data.resize(zero);
    if (!IsAscii(data)) {
        // A text cut by the read limit may end inside a UTF-8 sequence.
        std::string utf8 = data;
        // A UTF-8 sequence is at most four bytes, so at most three trailing bytes of a cut one
        // need dropping.
        for (int i = 0; cutShort && i < 3 && !utf8.empty() && !IsValidUtf8(utf8); ++i)
            utf8.pop_back();
        // Text that is still not valid UTF-8 is kept unchanged as code page text.
        if (IsValidUtf8(utf8))
            data = Utf8ToCp1251(utf8);
    }
    text = CutDescription(data);
    return true;
}

using Entry = platform::FolderEntry;

// One folder being read: its open descriptor, its entries, the next one to
// look at, and the files picked so far.
struct Folder {
    platform::OpenFolder dir;
    std::vector<Entry> entries;
    size_t next = 0;
    std::vector<CatalogFile> files;
};

class Reader {
public:
    Reader(const CatalogOptions& options, const CatalogProgress& progress, const CatalogSink& sink,
           const std::atomic<bool>* stop, CatalogReadResult& result)
        : extensions_(UpperCase(NormaliseExtensionList(options.extensions))),
          descriptions_(UpperCase(options.descriptions)), addDescriptions_(options.addDescriptions),
          progress_(progress), sink_(sink), stop_(stop), result_(result)
    {
    }

    // Reads the open folder (not open when it could not be opened) and
    // every folder below it, depth first, without recursion: each open
    // folder is a frame on a list.
    void Read(platform::OpenFolder dir, const std::string& path)
    {
        // Frames are held by pointer so the Folder that f and entry refer to stays put when Begin
        // adds a child frame.
        std::vector<std::unique_ptr<Folder>> open;
        Begin(open, std::string(), std::move(dir), path);
        // One path per open frame; a child's path is pushed only when Begin opened a frame for it.
        std::vector<std::string> paths {path};
        while (!open.empty()) {
            Folder& f = *open.back();
            // Once stopped, each turn closes and leaves one frame, so the sink still gets a Leave
            // for every Enter, with the files picked so far.
            if (!stopped_ && stop_ && stop_->load(std::memory_order_relaxed))
                stopped_ = result_.stopped = true;
            if (stopped_ || f.next == f.entries.size()) {
                f.dir.Close();
                Leave(std::move(f.files));
                open.pop_back();
                paths.pop_back();
                continue;
            }
            const Entry& entry = f.entries[f.next++];
            const std::string text = BookText(entry.name);
            if (entry.directory) {
                platform::OpenFolder childDir = f.dir.OpenChild(entry.name);
                std::string childPath = paths.back() + "/" + entry.name;
                if (Begin(open, text, std::move(childDir), childPath))
                    paths.push_back(std::move(childPath));
                continue;
            }
            AddFile(f, entry, text);
        }
    }

private:
    // Enters a folder: counts it, asks the progress callback, lists it.
    // True when it was put on the list of open folders; otherwise it has
    // been left already.
    bool Begin(std::vector<std::unique_ptr<Folder>>& open, const std::string& name, platform::OpenFolder dir,
               const std::string& path)
    {
        // Enter goes out before the folder is listed, so a folder that cannot be opened or listed
        // still produces an Enter followed by an empty Leave.
        sink_(CatalogStep {CatalogStep::Kind::Enter, name, {}});
        ++result_.folders;
        if (progress_ && !progress_(static_cast<int>(result_.folders), path))
            stopped_ = result_.stopped = true;
        auto f = std::make_unique<Folder>();
        if (stopped_ || !dir.IsOpen() || !dir.List(f->entries)) {
            Leave({});
            return false;
        }
        f->dir = std::move(dir);
        open.push_back(std::move(f));
        return true;
    }

    void Leave(std::vector<CatalogFile> files) { sink_(CatalogStep {CatalogStep::Kind::Leave, {}, std::move(files)}); }

    void AddFile(Folder& f, const Entry& entry, const std::string& text)
    {
        const std::string key = UpperCase(text);
        CatalogFile file;
        // For "setup.exe" the key is "SETUP.EXE" and the search is for ";EXE;"; a name without
        // extension searches ";;", found only where the list has an empty entry.
        file.listed = extensions_.find(";" + FileExtension(key) + ";") != std::string::npos;
        if (addDescriptions_ && descriptions_.find(key) != std::string::npos)
            file.described = ReadDescription(f.dir, entry.name, file.description);
        if (!file.listed && !file.described)
            return;
        file.name = text;
        f.files.push_back(std::move(file));
    }

    const std::string extensions_;
    const std::string descriptions_;
    const bool addDescriptions_;
    const CatalogProgress& progress_;
    const CatalogSink& sink_;
    const std::atomic<bool>* stop_;
    CatalogReadResult& result_;
    bool stopped_ = false;
};

} // namespace

// ---- merger ------------------------------------------------------------------------

CatalogMerger::CatalogMerger(CCorvaneDoc& doc, BookGroup* group) : doc_(doc), top_(group)
{
    doc_.AddObserver(this);
}

CatalogMerger::~CatalogMerger()
{
    doc_.RemoveObserver(this);
}

CatalogMerger::Known& CatalogMerger::KnownOf(BookGroup* group)
{
    return known_[group];
}

// While applying_ is set the observer callbacks caused by the merger's own insertions are ignored,
// since Enter and Leave update the caches themselves.
bool CatalogMerger::Apply(CatalogStep&& step)
{
    if (lost_)
        return false;
    applying_ = true;
    if (step.kind == CatalogStep::Kind::Enter)
        Enter(step.name);
    else
        Leave(step.files);
    applying_ = false;
    return true;
}

void CatalogMerger::Enter(const std::string& name)
{
    // The first Enter is the scanned folder itself and maps to the top group whatever its name.
    if (open_.empty()) {
        open_.push_back({top_});
        return;
    }
    BookGroup* parent = open_.back().group;
    Known& known = KnownOf(parent);
    if (!known.childrenKnown) {
        for (const auto& c : parent->children)
            known.children.emplace(UpperCase(c->name), c.get()); // the first of equal names wins
        known.childrenKnown = true;
    }
    const std::string key = UpperCase(name);
    // An existing child with the same name in any case is reused, so scanning the same folder
    // again adds no duplicate groups.
    if (const auto it = known.children.find(key); it != known.children.end()) {
        open_.push_back({it->second});
        return;
    }
    // Past the deepest level a book holds, the parent takes what lies below.
    if (!parent->CanHoldBelow()) {
        ++counts_.foldersMerged;
        // The parent is pushed again so that this folder's Leave adds its files to the parent.
        open_.push_back({parent});
        return;
    }
    auto g = std::make_unique<BookGroup>();
    g->name = name;
    g->type = GroupType::Ordinary;
    g->created = NowLocal();
    g->id = doc_.NextId();
    BookGroup* child = doc_.InsertGroup(parent, std::move(g));
    if (!child) { // cannot happen below the deepest level; keep the files anyway
        open_.push_back({parent});
        return;
    }
    ++counts_.groupsAdded;
    // The cache is updated here because the insertion notice was ignored while applying.
    known.children.emplace(key, child);
    open_.push_back({child});
    doc_.SetModified(true);
}

void CatalogMerger::Leave(std::vector<CatalogFile>& files)
{
    if (open_.empty())
        return;
    BookGroup* group = open_.back().group;
    open_.pop_back();
    // The level is popped before the empty check so Enter and Leave stay paired.
    if (files.empty())
        return;
    Known& known = KnownOf(group);
    if (!known.headingsKnown) {
        for (const auto& r : group->records) {
            if (!r.IsLive())
                continue;
            known.headings.insert(UpperCase(r.heading));
            if (r.kind == RecordKind::Note)
                known.notes.insert(UpperCase(r.heading));
        }
        known.headingsKnown = true;
    }
    const SystemTime now = NowLocal();
    std::vector<BookRecord> added;
    for (CatalogFile& file : files) {
        const std::string key = UpperCase(file.name);
        // The insert doubles as the check: a link is added only when no live record has this
        // heading in any case.
        if (file.listed && known.headings.insert(key).second) {
            BookRecord r;
            r.kind = RecordKind::Link;
            r.heading = file.name;
            r.created = r.modified = now;
            r.id = doc_.NextId();
            added.push_back(std::move(r));
            ++counts_.filesAdded;
        }
        // Notes are checked against notes alone, so "README.TXT", listed by extension and also a
        // description file, gets both a link and a note.
        if (file.described && known.notes.insert(key).second) {
            known.headings.insert(key);
            BookRecord r;
            r.kind = RecordKind::Note;
            r.heading = file.name;
            r.info = std::move(file.description);
            r.created = r.modified = now;
            r.id = doc_.NextId();
            added.push_back(std::move(r));
            ++counts_.notesAdded;
        }
    }
    if (added.empty())
        return;
    doc_.ChangeRecords(group, [&] {
        group->records.reserve(group->records.size() + added.size());
        for (auto& r : added)
            group->records.push_back(std::move(r));
    });
    doc_.SetModified(true);
}

// Marks the merger lost when IsDescendantOf reports the top group or any open level as below a
// removed group; later steps are then dropped.
void CatalogMerger::GroupsAboutToBeRemoved(BookGroup* parent, int first, int last)
{
    if (applying_)
        return;
    for (int i = first; i <= last && i < static_cast<int>(parent->children.size()); ++i) {
        const BookGroup* removed = parent->children[static_cast<size_t>(i)].get();
        if (top_->IsDescendantOf(removed))
            lost_ = true;
        for (const Level& level : open_)
            if (level.group->IsDescendantOf(removed))
                lost_ = true;
    }
    // What was known of children may name the groups that go.
    known_.clear();
}

// The parent's child names are read again at its next Enter.
void CatalogMerger::GroupsInserted(BookGroup* parent, int, int)
{
    if (!applying_)
        known_.erase(parent);
}

// A changed group's name may no longer match its cached key, so its parent's child names are
// dropped.
void CatalogMerger::GroupChanged(BookGroup* group)
{
    if (!applying_ && group->parent)
        known_.erase(group->parent);
}

// Only the heading cache is reset; the known child groups stay.
void CatalogMerger::RecordsAboutToChange(BookGroup* group)
{
    if (applying_)
        return;
    if (const auto it = known_.find(group); it != known_.end()) {
        it->second.headings.clear();
        it->second.notes.clear();
        it->second.headingsKnown = false;
    }
}

// Not gated by applying_: a reset always ends the merge.
void CatalogMerger::TreeAboutToBeReset()
{
    lost_ = true;
    known_.clear();
}

// "exe;zip" becomes ";exe;zip;"; an empty list becomes ";".
std::string NormaliseExtensionList(const std::string& list)
{
    std::string out = list;
    if (out.empty() || out.front() != ';')
        out.insert(out.begin(), ';');
    if (out.back() != ';')
        out += ';';
    return out;
}

// ".profile" and "name." give an empty extension; "a.tar.gz" gives "gz".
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
    // Case-insensitive substring match against the whole list, as AddFile does.
    return !fileName.empty() && ContainsNoCase(descriptionList, fileName);
}

std::string CutDescription(const std::string& text)
{
    if (text.size() <= kDescriptionLimit)
        return text;
    // A 2500-byte text becomes its first 2000 bytes followed by 17 dots.
    return text.substr(0, kDescriptionLimit) + std::string(17, '.');
}

std::string CatalogStatusText(const std::string& folder)
{
    return Str(IDS_CATALOG_FOLDER) + BookText(folder);
}

int CatalogProgressPosition(int folderCount)
{
    // Cycles 0 to 9 every 100 folders: 257 folders give 57 / 10 = 5.
    return (folderCount % 100) / 10;
}

std::string CatalogNote(const CatalogResult& result)
{
    // Empty unless some folders were merged; the message names kMaxGroupDepth and the merged
    // count.
    if (result.foldersMerged == 0)
        return {};
    return Format(Cp("Папки, вложенные глубже %d уровней, не стали группами: их файлы добавлены в "),
                  static_cast<long long>(kMaxGroupDepth))
           + Format(Cp("самую глубокую допустимую группу (папок: %d)."), static_cast<long long>(result.foldersMerged));
}

CatalogReadResult ReadCatalogFolder(const std::string& folder, const CatalogOptions& options,
                                    const CatalogProgress& progress, const CatalogSink& sink,
                                    const std::atomic<bool>* stop)
{
    CatalogReadResult result;
    std::string path = folder;
    // Trailing slashes go so child paths built as path + "/" + name have single slashes; a lone
    // "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    Reader reader(options, progress, sink, stop, result);
    // The folder may fail to open; Reader still counts it and sends its Enter and Leave.
    reader.Read(platform::OpenFolder::Open(path), path);
    return result;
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
    CatalogMerger merger(doc, group);
    // Apply's result is ignored: after the merger is lost, reading continues and only the counts
    // of folders read grow.
    const CatalogReadResult read =
        ReadCatalogFolder(folder, options, progress, [&](CatalogStep&& step) { merger.Apply(std::move(step)); });
    const CatalogResult& counts = merger.Counts();
    result.folders = read.folders;
    result.stopped = read.stopped;
    result.groupsAdded = counts.groupsAdded;
    result.filesAdded = counts.filesAdded;
    result.notesAdded = counts.notesAdded;
    result.foldersMerged = counts.foldersMerged;
    result.message() = CatalogNote(result);
    return result;
}

} // namespace corvane
