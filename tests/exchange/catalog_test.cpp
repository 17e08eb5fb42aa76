// File catalogue: a folder tree read into groups and records.
#include "exchange/catalog.h"

#include "book/bookfile.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

BookGroup* Child(const BookGroup* parent, const std::string& utf8Name)
{
    for (const auto& c : parent->children)
        if (c->name == Cp(utf8Name))
            return c.get();
    return nullptr;
}

// "heading:kind" of every live record, sorted, headings in UTF-8.
std::vector<std::string> Records(const BookGroup* g)
{
    std::vector<std::string> out;
    for (const auto& r : g->records)
        if (r.IsLive())
            out.push_back(Cp1251ToUtf8(r.heading) + (r.kind == RecordKind::Link ? ":file" : ":note"));
    std::sort(out.begin(), out.end());
    return out;
}

size_t TotalRecords(const CCorvaneDoc& doc)
{
    size_t n = 0;
    doc.ForEachGroup([&](BookGroup& g) { n += g.records.size(); });
    return n;
}

const std::string kDiz5000 = [] {
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}();

// The tree the catalogue tests read:
//   a.txt  B.DOC  image.JPG  noext  .txt  trail.  x.exe  loop.txt -> .  up -> ..
//   Sub/readme.txt  Sub/file_id.diz (5000 characters)  Sub/Deeper/z.txt
//   Кириллица/файл.txt   locked/secret.txt (mode 000)   empty/
class CatalogTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() / "disk";
        fs::create_directories(root / "Sub" / "Deeper");
        fs::create_directories(root / "Кириллица");
        fs::create_directories(root / "locked");
        fs::create_directories(root / "empty");
        for (const char* name : {"a.txt", "B.DOC", "image.JPG", "noext", ".txt", "trail.", "x.exe"})
            WriteFile((root / name).string(), "data");
        WriteFile((root / "Sub" / "readme.txt").string(), "Read me first");
        WriteFile((root / "Sub" / "file_id.diz").string(), kDiz5000);
        WriteFile((root / "Sub" / "Deeper" / "z.txt").string(), "z");
        WriteFile((root / "Кириллица" / "файл.txt").string(), "f");
        WriteFile((root / "locked" / "secret.txt").string(), "s");
        fs::create_directory_symlink(".", root / "loop.txt");
        fs::create_directory_symlink("..", root / "up");
        fs::permissions(root / "locked", fs::perms::none);
        target = test::AddGroup(doc, nullptr, "Диск");
        doc.SetModified(false);
        options.extensions = "txt;doc;jpg"; // no enclosing semicolons: normalised
    }

    TempDir dir;
    fs::path root;
    CCorvaneDoc doc;
    BookGroup* target = nullptr;
    CatalogOptions options;
};

TEST_F(CatalogTree, ReadsTheTreeAndAddsNothingTheSecondTime)
{
    std::vector<std::string> folders;
    const CatalogResult first = ScanFolder(doc, target, root.string(), options, [&](int count, const std::string& f) {
        EXPECT_EQ(count, static_cast<int>(folders.size()) + 1);
        folders.push_back(f);
        return true;
    });
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(first.stopped);
    EXPECT_TRUE(doc.IsModified());
    // disk, Sub, Deeper, Кириллица, locked, empty: the links are not followed.
    EXPECT_EQ(first.folders, 6u);
    EXPECT_EQ(folders.size(), 6u);
    EXPECT_EQ(folders.front(), root.string());
    EXPECT_NE(std::find(folders.begin(), folders.end(), (root / "Sub" / "Deeper").string()), folders.end());
    EXPECT_EQ(first.groupsAdded, 5u);

    // The link to the folder itself is a file named loop.txt, not a group.
    EXPECT_EQ(Records(target),
              (std::vector<std::string> {"B.DOC:file", "a.txt:file", "image.JPG:file", "loop.txt:file"}));
    EXPECT_EQ(Child(target, "loop.txt"), nullptr);
    EXPECT_EQ(Child(target, "up"), nullptr);
    BookGroup* sub = Child(target, "Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->type, GroupType::Ordinary);
    EXPECT_NE(sub->id, 0);
    EXPECT_FALSE(sub->created.IsZero());
    EXPECT_EQ(Records(sub), (std::vector<std::string> {"readme.txt:file"})); // descriptions are off
    ASSERT_NE(Child(sub, "Deeper"), nullptr);
    EXPECT_EQ(Records(Child(sub, "Deeper")), (std::vector<std::string> {"z.txt:file"}));
    BookGroup* cyr = Child(target, "Кириллица");
    ASSERT_NE(cyr, nullptr);
    EXPECT_EQ(Records(cyr), (std::vector<std::string> {"файл.txt:file"}));
    ASSERT_NE(Child(target, "locked"), nullptr); // its group is made even when it cannot be read
    ASSERT_NE(Child(target, "empty"), nullptr);

    const BookRecord& rec = target->records.front();
    EXPECT_EQ(rec.kind, RecordKind::Link);
    EXPECT_TRUE(rec.name.empty() && rec.info.empty() && rec.phone.empty() && rec.extra.empty());
    EXPECT_EQ(rec.created, rec.modified);
    EXPECT_FALSE(rec.created.IsZero());

    // Every id is new and unique.
    std::set<int32_t> ids;
    size_t items = 0;
    doc.ForEachGroup([&](BookGroup& g) {
        ids.insert(g.id);
        ++items;
        for (const auto& r : g.records) {
            ids.insert(r.id);
            ++items;
        }
    });
    EXPECT_EQ(ids.size(), items);

    const size_t groups = doc.ItemCount();
    const size_t records = TotalRecords(doc);
    doc.SetModified(false);
    const CatalogResult second = ScanFolder(doc, target, root.string(), options);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.groupsAdded, 0u);
    EXPECT_EQ(second.filesAdded, 0u);
    EXPECT_EQ(second.notesAdded, 0u);
    EXPECT_EQ(doc.ItemCount(), groups);
    EXPECT_EQ(TotalRecords(doc), records);
    EXPECT_FALSE(doc.IsModified());

    // A new file shows up on the next run, and only it.
    WriteFile((root / "Sub" / "Deeper" / "new.TXT").string(), "n");
    const CatalogResult third = ScanFolder(doc, target, root.string(), options);
    EXPECT_EQ(third.filesAdded, 1u);
    EXPECT_EQ(third.groupsAdded, 0u);
    EXPECT_EQ(Records(Child(sub, "Deeper")), (std::vector<std::string> {"new.TXT:file", "z.txt:file"}));
}

TEST_F(CatalogTree, ReusesGroupsAndRecordsWhateverTheirCase)
{
    BookGroup* existing = test::AddGroup(doc, target, "SUB");
    test::AddRecord(doc, target, RecordKind::Person, "A.TXT"); // any kind blocks a file of that name
    test::AddRecord(doc, target, RecordKind::Link, "b.doc").deleted = 1; // a deleted one does not
    test::AddRecord(doc, existing, RecordKind::Note, "README.TXT");

    const CatalogResult r = ScanFolder(doc, target, root.string(), options);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Child(target, "Sub"), nullptr);
    EXPECT_EQ(existing->children.size(), 1u); // Deeper, added to the reused group
    EXPECT_EQ(Records(existing), (std::vector<std::string> {"README.TXT:note"}));
    EXPECT_EQ(Records(target),
              (std::vector<std::string> {"A.TXT:note", "B.DOC:file", "image.JPG:file", "loop.txt:file"}));
    EXPECT_EQ(target->records.front().kind, RecordKind::Person);
    EXPECT_EQ(r.groupsAdded, 4u);
}

TEST_F(CatalogTree, DescriptionFilesBecomeCutNotes)
{
    options.addDescriptions = true;
    options.descriptions = kDefaultCatalogDescriptions;
    const CatalogResult r = ScanFolder(doc, target, root.string(), options);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.notesAdded, 3u);
    // A name is a description file when it occurs anywhere in the list:
    // ".txt" is part of "readme.txt".
    EXPECT_EQ(Records(target),
              (std::vector<std::string> {".txt:note", "B.DOC:file", "a.txt:file", "image.JPG:file", "loop.txt:file"}));
    BookGroup* sub = Child(target, "Sub");
    ASSERT_NE(sub, nullptr);
    // readme.txt is on both lists: a file record and a note.
    EXPECT_EQ(Records(sub), (std::vector<std::string> {"file_id.diz:note", "readme.txt:file", "readme.txt:note"}));
    for (const auto& rec : sub->records) {
        if (rec.kind != RecordKind::Note)
            continue;
        if (rec.heading == "file_id.diz") {
            ASSERT_EQ(rec.info.size(), 2017u);
            EXPECT_EQ(rec.info, kDiz5000.substr(0, 2000) + std::string(17, '.'));
        } else {
            EXPECT_EQ(rec.info, "Read me first");
        }
    }
    const CatalogResult again = ScanFolder(doc, target, root.string(), options);
    EXPECT_EQ(again.notesAdded + again.filesAdded + again.groupsAdded, 0u);
}

TEST(CatalogDescription, TextIsCutAtZeroAndConvertedFromUtf8)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        std::string info; // expected, UTF-8 unless noted
    };
    const std::string cyr2000 = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i)
            s += "ж";
        return s;
    }();
    const Case cases[] = {
        {"dirinfo", std::string("before\0after", 12), "before"},
        {"descript.ion", std::string(2000, 'x'), std::string(2000, 'x')}, // exactly 2000: kept
        {"read.me", std::string(2001, 'x'), std::string(2000, 'x') + std::string(17, '.')},
        {"file_id.diz", "Описание диска", "Описание диска"}, // UTF-8 text converted
        {"readme", cyr2000 + "ж", cyr2000 + std::string(17, '.')}, // 2001 characters in UTF-8
        {"readme.txt", "", ""},
    };
    for (const Case& c : cases)
        WriteFile(dir.file(c.name), c.content);
    WriteFile(dir.file("cp1251.diz"), Cp("Ещё текст"));
    CCorvaneDoc doc;
    BookGroup* target = test::AddGroup(doc, nullptr, "Описания");
    CatalogOptions options;
    options.extensions = ";none;";
    options.addDescriptions = true;
    options.descriptions = std::string(kDefaultCatalogDescriptions) + ",cp1251.diz";
    const CatalogResult r = ScanFolder(doc, target, dir.path().string(), options);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.notesAdded, std::size(cases) + 1);
    std::map<std::string, std::string> notes;
    for (const auto& rec : target->records)
        notes[rec.heading] = rec.info;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(notes.count(c.name));
        EXPECT_EQ(notes[c.name], Cp(c.info));
    }
    EXPECT_EQ(notes["cp1251.diz"], Cp("Ещё текст")); // not UTF-8: kept as it is
}

TEST(CatalogRules, ExtensionMatching)
{
    struct Case {
        const char* list;
        const char* file;
        bool listed;
    };
    const Case cases[] = {
        {"txt;doc", "a.txt", true}, // semicolons added
        {"txt;doc", "b.doc", true}, {";txt;", "A.TXT", true}, // case ignored both ways
        {";TXT;", "a.txt", true},   {";txt;", "a.txt.bak", false}, // the last dot counts
        {";gz;", "x.tar.gz", true}, {";tar;", "x.tar.gz", false},
        {";txt;", ".txt", false}, // a dot first: no extension
        {";;", ".txt", true},       {";txt;", "trail.", false}, // a dot last: no extension
        {";;", "trail.", true},     {";;", "noext", true},
        {";txt;", "noext", false},  {";xt;", "a.txt", false}, // whole extensions only
        {"", "a.txt", false},       {";ЖЖ;", "файл.жж", true}, // the code page's case rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.file);
        EXPECT_EQ(ExtensionListed(NormaliseExtensionList(Cp(c.list)), Cp(c.file)), c.listed);
    }
    EXPECT_EQ(NormaliseExtensionList("txt"), ";txt;");
    EXPECT_EQ(NormaliseExtensionList(";txt;"), ";txt;");
    EXPECT_EQ(NormaliseExtensionList(""), ";");
    EXPECT_EQ(FileExtension("a.b.c"), "c");

    // A description file's name may occur anywhere in the list.
    EXPECT_TRUE(IsDescriptionFile(kDefaultCatalogDescriptions, "FILE_ID.DIZ"));
    EXPECT_TRUE(IsDescriptionFile(kDefaultCatalogDescriptions, "info"));
    EXPECT_FALSE(IsDescriptionFile(kDefaultCatalogDescriptions, "readme.md"));

    EXPECT_EQ(CutDescription(std::string(5000, 'q')).size(), 2017u);
    EXPECT_EQ(Cp1251ToUtf8(CatalogStatusText("/mnt/cd")), "Обработка папки /mnt/cd");
    const std::pair<int, int> positions[] = {{0, 0}, {9, 0}, {10, 1}, {99, 9}, {100, 0}, {155, 5}};
    for (const auto& [count, position] : positions)
        EXPECT_EQ(CatalogProgressPosition(count), position) << count;
}

TEST_F(CatalogTree, ProgressCanStopTheScan)
{
    int calls = 0;
    const CatalogResult r = ScanFolder(doc, target, root.string(), options, [&](int count, const std::string&) {
        ++calls;
        return count < 2;
    });
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(calls, 2);
    // The first subfolder's group exists, nothing was read below it, and no
    // later folder was visited.
    EXPECT_EQ(r.groupsAdded, 1u);
    EXPECT_EQ(target->children.size(), 1u);
    EXPECT_TRUE(target->children.front()->records.empty());
    EXPECT_TRUE(target->children.front()->children.empty());
}

TEST(CatalogErrors, MissingFolderOrWrongGroupChangesNothing)
{
    TempDir dir;
    CCorvaneDoc doc;
    BookGroup* group = test::AddGroup(doc, nullptr, "Диск");
    BookGroup* rtf = test::AddGroup(doc, nullptr, "RTF", GroupType::RtfNote);
    BookGroup* trash = test::AddGroup(doc, nullptr, "Корзина", GroupType::Trash);
    doc.SetModified(false);
    WriteFile(dir.file("plain.txt"), "x");
    for (const std::string& folder : {dir.file("absent"), dir.file("plain.txt"), std::string()}) {
        const CatalogResult r = ScanFolder(doc, group, folder, CatalogOptions {});
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(Cp1251ToUtf8(r.message()), "Каталог \"" + folder + "\" не найден!");
    }
    // The root's records would not survive a save; RTF groups and the trash
    // hold no catalogues.
    for (BookGroup* g : {doc.Root(), rtf, trash, static_cast<BookGroup*>(nullptr)}) {
        const CatalogResult r = ScanFolder(doc, g, dir.path().string(), CatalogOptions {});
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.message().empty());
    }
    EXPECT_EQ(doc.ItemCount(), 4u);
    EXPECT_TRUE(doc.Root()->records.empty());
    EXPECT_FALSE(doc.IsModified());
}

// Which records the scan of `folder` finds in the group made for "locked".
std::string ScanLocked(const std::string& folder)
{
    CCorvaneDoc doc;
    BookGroup* target = test::AddGroup(doc, nullptr, "Диск");
    CatalogOptions options;
    options.extensions = ";txt;";
    const CatalogResult r = ScanFolder(doc, target, folder, options);
    if (!r.ok())
        return "error";
    for (const auto& c : target->children)
        if (c->name == "locked")
            return "group with " + std::to_string(c->records.size()) + " records";
    return "no group";
}

// A folder that cannot be read contributes nothing but its group. Root may
// read any folder, so as root the scan runs in a child process that has
// given up root for the "nobody" user (uid 65534).
TEST_F(CatalogTree, UnreadableFolderContributesOnlyItsGroup)
{
    if (::geteuid() != 0) {
        EXPECT_EQ(ScanLocked(root.string()), "group with 0 records");
        return;
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer = "cannot drop root";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            answer = ::access(root.c_str(), R_OK | X_OK) == 0 ? ScanLocked(root.string()) : "cannot reach the tree";
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (answer == "cannot drop root" || answer == "cannot reach the tree")
        GTEST_SKIP() << "running as root and cannot check as another user: " << answer;
    EXPECT_EQ(answer, "group with 0 records");
    // As root the same folder is read: the difference is the permission.
    EXPECT_EQ(ScanLocked(root.string()), "group with 1 records");
}

TEST(CatalogTool, CatalogCommandSavesTheBookAndCounts)
{
    TempDir dir;
    fs::create_directories(dir.path() / "cd" / "Music");
    WriteFile(dir.file("cd/Music/song.mp3"), "x");
    WriteFile(dir.file("cd/notes.TXT"), "x");
    WriteFile(dir.file("cd/skip.bin"), "x");
    WriteFile(dir.file("cd/dirinfo"), "about");
    const std::string book = dir.file("b.cvb");
    const std::string tool = CORVANE_BOOK_TOOL;
    std::string out;
    ASSERT_EQ(test::RunCommand(tool + " new " + book, out), 0);
    const std::string cmd = tool + " catalog " + book + " Архив " + dir.file("cd") + " --ext 'mp3;txt' --descr dirinfo";
    ASSERT_EQ(test::RunCommand(cmd, out), 0);
    EXPECT_EQ(out, "folders: 2, groups added: 1, files added: 2, notes added: 1\n");
    ASSERT_EQ(test::RunCommand(cmd, out), 0);
    EXPECT_EQ(out, "folders: 2, groups added: 0, files added: 0, notes added: 0\n");

    CCorvaneDoc doc;
    ASSERT_TRUE(LoadBook(book, doc));
    BookGroup* archive = Child(doc.Root(), "Архив");
    ASSERT_NE(archive, nullptr);
    BookGroup* music = Child(archive, "Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Records(music), (std::vector<std::string> {"song.mp3:file"}));
    EXPECT_EQ(Records(archive), (std::vector<std::string> {"dirinfo:note", "notes.TXT:file"}));

    EXPECT_EQ(test::RunCommand(tool + " catalog " + book + " Архив " + dir.file("nowhere") + " 2>&1", out), 1);
    EXPECT_NE(out.find("не найден!"), std::string::npos) << out;
    EXPECT_EQ(test::RunCommand(tool + " catalog " + book + " /NoSuchGroup " + dir.file("cd") + " 2>&1", out), 1);
    EXPECT_EQ(test::RunCommand(tool + " catalog " + book + " / " + dir.file("cd") + " 2>&1", out), 1);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

TEST(Catalog, FoldersDeeperThanABookHoldsGoIntoTheDeepestGroup)
{
    // The target lies two levels above the deepest allowed; the folder tree
    // is four deep with a file on every level.
    TempDir dir;
    const fs::path root = dir.path() / "cd";
    fs::create_directories(root / "a" / "b" / "c" / "d");
    fs::path level = root;
    for (const char* name : {"top", "a", "b", "c", "d"}) {
        if (std::string(name) != "top")
            level /= name;
        WriteFile((level / (std::string(name) + ".txt")).string(), "x");
    }
    CCorvaneDoc doc;
    BookGroup* target = test::AddGroup(doc, nullptr, "0");
    while (target->Depth() < kMaxGroupDepth - 2)
        target = test::AddGroup(doc, target, "x");

    CatalogOptions options;
    options.extensions = "txt";
    const CatalogResult r = ScanFolder(doc, target, root.string(), options);
    ASSERT_TRUE(r.ok()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(r.folders, 5u);
    EXPECT_EQ(r.groupsAdded, 2u);
    EXPECT_EQ(r.foldersMerged, 2u);
    EXPECT_EQ(r.filesAdded, 5u);
    EXPECT_NE(r.message().find(Cp("папок: 2")), std::string::npos) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(Records(target), (std::vector<std::string> {"top.txt:file"}));
    BookGroup* a = Child(target, "a");
    ASSERT_NE(a, nullptr);
    BookGroup* b = Child(a, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Depth(), kMaxGroupDepth);
    EXPECT_TRUE(b->children.empty());
    EXPECT_EQ(Records(b), (std::vector<std::string> {"b.txt:file", "c.txt:file", "d.txt:file"}));
    CCorvaneDoc loaded;
    EXPECT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded).ok());

    // A second run adds nothing, and merges the same folders again.
    const CatalogResult again = ScanFolder(doc, target, root.string(), options);
    EXPECT_EQ(again.groupsAdded + again.filesAdded, 0u);
    EXPECT_EQ(again.foldersMerged, 2u);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The steps of a read, kept to be added later.
std::vector<CatalogStep> ReadSteps(const std::string& folder, const CatalogOptions& options,
                                   const std::atomic<bool>* stop = nullptr, const CatalogSink& also = {})
{
    std::vector<CatalogStep> steps;
    ReadCatalogFolder(
        folder, options, {},
        [&](CatalogStep&& step) {
            steps.push_back(step);
            if (also)
                also(std::move(step));
        },
        stop);
    return steps;
}

// Whether every Enter has its Leave, in nesting order.
bool Balanced(const std::vector<CatalogStep>& steps)
{
    int open = 0;
    for (const auto& s : steps) {
        open += s.kind == CatalogStep::Kind::Enter ? 1 : -1;
        if (open < 0)
            return false;
    }
    return open == 0;
}

// Every group below `top` as "path: records", for comparing two books.
std::vector<std::string> Dump(const BookGroup* top, const std::string& path = "")
{
    std::vector<std::string> out;
    std::string line = path + ":";
    for (const auto& r : Records(top))
        line += " " + r;
    out.push_back(line);
    for (const auto& c : top->children)
        for (auto& l : Dump(c.get(), path + "/" + Cp1251ToUtf8(c->name)))
            out.push_back(std::move(l));
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(CatalogTree, ReadingApartFromTheBookAddsWhatAScanAdds)
{
    options.addDescriptions = true;
    // The read alone touches no book; its steps open and close every folder
    // met, the top one first with an empty name.
    const std::vector<CatalogStep> steps = ReadSteps(root.string(), options);
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(Balanced(steps));
    EXPECT_EQ(steps.front().kind, CatalogStep::Kind::Enter);
    EXPECT_EQ(steps.front().name, "");
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const CatalogStep& s) { return s.kind == CatalogStep::Kind::Enter; }),
              6);
    EXPECT_TRUE(target->children.empty());

    CatalogMerger merger(doc, target);
    for (CatalogStep step : steps)
        EXPECT_TRUE(merger.Apply(std::move(step)));
    EXPECT_TRUE(merger.Balanced());
    EXPECT_FALSE(merger.Lost());
    EXPECT_TRUE(doc.IsModified());

    CCorvaneDoc other;
    BookGroup* otherTarget = test::AddGroup(other, nullptr, "Диск");
    const CatalogResult scanned = ScanFolder(other, otherTarget, root.string(), options);
    EXPECT_EQ(Dump(target), Dump(otherTarget));
    EXPECT_EQ(merger.Counts().groupsAdded, scanned.groupsAdded);
    EXPECT_EQ(merger.Counts().filesAdded, scanned.filesAdded);
    EXPECT_EQ(merger.Counts().notesAdded, scanned.notesAdded);
}

TEST(CatalogStop, AStopInsideALargeFolderClosesEveryOpenFolderAndTheBookLoads)
{
    // Three levels, the deepest folder large: the flag is set while it is
    // being read.
    TempDir dir;
    const fs::path root = dir.path() / "disk";
    fs::create_directories(root / "a" / "b");
    for (int i = 0; i < 500; ++i)
        WriteFile((root / "a" / "b" / ("f" + std::to_string(i) + ".txt")).string(), "x");
    WriteFile((root / "top.txt").string(), "x");
    CatalogOptions options;
    options.extensions = "txt";

    std::atomic<bool> stop {false};
    int entered = 0;
    const std::vector<CatalogStep> steps = ReadSteps(root.string(), options, &stop, [&](CatalogStep&& step) {
        if (step.kind == CatalogStep::Kind::Enter && ++entered == 3)
            stop = true; // entering "b", before its first entry
    });
    EXPECT_TRUE(Balanced(steps));
    // Nothing of "b" was read; "top.txt" comes after "a" or before it,
    // whichever the disk lists first.
    size_t files = 0;
    for (const auto& s : steps)
        files += s.files.size();
    EXPECT_LE(files, 1u);

    CCorvaneDoc doc;
    BookGroup* target = test::AddGroup(doc, nullptr, "Диск");
    CatalogMerger merger(doc, target);
    for (CatalogStep step : steps)
        merger.Apply(std::move(step));
    EXPECT_TRUE(merger.Balanced());
    ASSERT_NE(Child(target, "a"), nullptr);
    ASSERT_NE(Child(Child(target, "a"), "b"), nullptr);
    EXPECT_TRUE(Child(Child(target, "a"), "b")->records.empty());
    CCorvaneDoc loaded;
    EXPECT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded).ok());
}

// The book changes between two steps, as when the user goes on working
// while a worker reads: removing a group being filled, or one above it,
// loses the merger, which then adds nothing more; other changes are seen.
TEST_F(CatalogTree, MergerFollowsTheBookChangingBetweenSteps)
{
    const std::vector<CatalogStep> steps = ReadSteps(root.string(), options);
    // Index of the step that enters "Deeper" (inside "Sub").
    size_t deeper = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == CatalogStep::Kind::Enter && steps[i].name == "Deeper")
            deeper = i;
    ASSERT_GT(deeper, 0u);

    struct Case {
        const char* what;
        bool removeSub; // a group still being filled
        bool lost;
    };
    for (const Case& c :
         {Case {"remove Sub while it is filled", true, true}, Case {"remove an unrelated group", false, false}}) {
        SCOPED_TRACE(c.what);
        CCorvaneDoc book;
        BookGroup* top = test::AddGroup(book, nullptr, "Диск");
        BookGroup* other = test::AddGroup(book, nullptr, "Другая");
        CatalogMerger merger(book, top);
        for (size_t i = 0; i <= deeper; ++i)
            ASSERT_TRUE(merger.Apply(CatalogStep(steps[i])));
        BookGroup* sub = Child(top, "Sub");
        ASSERT_NE(sub, nullptr);
        book.RemoveGroup(c.removeSub ? sub : other);
        bool applied = true;
        for (size_t i = deeper + 1; i < steps.size(); ++i)
            applied = merger.Apply(CatalogStep(steps[i])) && applied;
        EXPECT_EQ(merger.Lost(), c.lost);
        EXPECT_EQ(applied, !c.lost);
        EXPECT_EQ(Child(top, "Sub") != nullptr, !c.removeSub);
        CCorvaneDoc loaded;
        EXPECT_TRUE(LoadBookFromMemory(SerializeBook(book), loaded).ok());
    }

    // A group the user adds meanwhile, under the name of a folder still to
    // come, is the one that folder fills: the merger knew the top group's
    // children from the first folder entered, and learns of the new one.
    CCorvaneDoc book;
    BookGroup* top = test::AddGroup(book, nullptr, "Диск");
    CatalogMerger merger(book, top);
    ASSERT_TRUE(merger.Apply(CatalogStep(steps[0])));
    ASSERT_EQ(steps[1].kind, CatalogStep::Kind::Enter);
    ASSERT_TRUE(merger.Apply(CatalogStep(steps[1])));
    const std::string later = Cp1251ToUtf8(steps[1].name) == "empty" ? "locked" : "empty";
    BookGroup* early = test::AddGroup(book, top, later);
    for (size_t i = 2; i < steps.size(); ++i)
        ASSERT_TRUE(merger.Apply(CatalogStep(steps[i])));
    EXPECT_TRUE(merger.Balanced());
    EXPECT_EQ(
        std::count_if(top->children.begin(), top->children.end(), [&](const auto& g) { return g->name == Cp(later); }),
        1);
    EXPECT_EQ(Child(top, later), early);
}

} // namespace
} // namespace corvane
