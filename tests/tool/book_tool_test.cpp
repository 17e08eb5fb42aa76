// corvane-book info, dump, check, convert and new, run as a user would.
#include "book/bookfile.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace corvane;

namespace {

std::string Tool()
{
    // Gives the command that CORVANE_BOOK_TOOL expands to.
    return CORVANE_BOOK_TOOL;
}

int RunTool(const std::string& args, std::string& out)
{
    // 2>&1 merges error messages into out, since most tests here search them. The JSON test calls
    // RunCommand directly to keep standard output clean.
    return test::RunCommand(Tool() + " " + args + " 2>&1", out);
}

} // namespace

TEST(BookTool, NewInfoDumpCheck)
{
    test::TempDir dir;
    const std::string book = dir.file("Книга.cvb");
    std::string out;
    // The new book must be accepted by info, dump and check in turn.
    ASSERT_EQ(RunTool("new '" + book + "'", out), 0) << out;
    ASSERT_EQ(RunTool("info '" + book + "'", out), 0) << out;
    EXPECT_NE(out.find("signature: CVB"), std::string::npos) << out;
    EXPECT_NE(out.find("version: 1"), std::string::npos);
    EXPECT_NE(out.find("protected: no"), std::string::npos);
    ASSERT_EQ(RunTool("dump '" + book + "'", out), 0) << out;
    EXPECT_NE(out.find("[trash] Корзина"), std::string::npos) << out;
    EXPECT_NE(out.find("[rtf] Pедактор - Группа RTF"), std::string::npos);
    ASSERT_EQ(RunTool("check '" + book + "'", out), 0) << out;
    // A new book has six groups and no records, and the dump shows Корзина and an RTF group among
    // them.
    EXPECT_NE(out.find("ok: 6 groups, 0 records"), std::string::npos) << out;
}

TEST(BookTool, JsonDumpHoldsTheWholeBook)
{
    test::TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    SetBookDiagnostics([](const std::string&) {});
    // SaveBook's diagnostics are silenced only around the save.
    ASSERT_TRUE(SaveBook(doc, dir.file("s.cvb")));
    SetBookDiagnostics({});
    std::string out;
    // Run without 2>&1 so that nothing from standard error can end up inside the JSON.
    ASSERT_EQ(test::RunCommand(Tool() + " dump --json " + dir.file("s.cvb"), out), 0);
    // Valid JSON with the expected content, checked by Python's parser.
    test::WriteFile(dir.file("dump.json"), out);
    std::string py;
    // Python prints the first group's name, its record count, its first record's first extra
    // value, the first shortcut's target and the number of calendar entries.
    ASSERT_EQ(test::RunCommand("python3 -c \"import json,sys; d=json.load(open(sys.argv[1], encoding='utf-8')); "
                               "g=d['groups'][0]; print(g['name'], len(g['records']), g['records'][0]['extra'][0], "
                               "d['shortcuts'][0]['target'], len(d['calendar']))\" "
                                   + dir.file("dump.json"),
                               py),
              0);
    // Two records and two calendar entries are expected, because the deleted note and the deleted
    // calendar copy from FillSampleBook are left out. The shortcut names its target group Школа.
    EXPECT_EQ(py, "Друзья 2 Сергеевна Школа 2\n");
}

TEST(BookTool, PasswordsAndConversion)
{
    test::TempDir dir;
    const std::string plain = dir.file("p.cvb"), prot = dir.file("x.cvb"), back = dir.file("b.cvb");
    std::string out;
    ASSERT_EQ(RunTool("new " + plain, out), 0);
    // convert writes a version 2 copy protected by a Cyrillic password.
    ASSERT_EQ(RunTool("convert " + plain + " " + prot + " --version 2 --new-password 'пароль'", out), 0) << out;
    ASSERT_EQ(RunTool("info " + prot, out), 0);
    EXPECT_NE(out.find("protected: yes"), std::string::npos);
    // No terminal here: without --password the tool says what it needs.
    EXPECT_EQ(test::RunCommand(Tool() + " dump " + prot + " </dev/null 2>&1 | cat", out), 0);
    EXPECT_NE(out.find("--password"), std::string::npos) << out;
    // Passwords are compared exactly, so the capitalised spelling is refused with exit code 1.
    EXPECT_EQ(RunTool("check " + prot + " --password 'Пароль'", out), 1);
    EXPECT_NE(out.find("Неверный пароль"), std::string::npos) << out;
    EXPECT_EQ(RunTool("check " + prot + " --password 'пароль'", out), 0) << out;
    // --no-password with --version 1 turns the protected copy back into a plain version 1 book.
    ASSERT_EQ(RunTool("convert " + prot + " " + back + " --password 'пароль' --no-password --version 1", out), 0);
    ASSERT_EQ(RunTool("info " + back, out), 0);
    EXPECT_NE(out.find("protected: no"), std::string::npos);
    EXPECT_NE(out.find("version: 1"), std::string::npos);
}

TEST(BookTool, ErrorsExitNonZeroWithAMessage)
{
    test::TempDir dir;
    test::WriteFile(dir.file("junk.cvb"), "this is not a book");
    std::string out;
    // A file without the book signature fails check with 1 and a message saying the signature was
    // not found.
    EXPECT_EQ(RunTool("check " + dir.file("junk.cvb"), out), 1);
    EXPECT_NE(out.find("не найдена цифровая подпись"), std::string::npos) << out;
    // For a missing file, the message names the path.
    EXPECT_EQ(RunTool("check " + dir.file("missing.cvb"), out), 1);
    EXPECT_NE(out.find("missing.cvb"), std::string::npos) << out;
    // An unknown command and a command missing its file are usage errors (2), unlike failures on a
    // given file (1).
    EXPECT_EQ(RunTool("frobnicate", out), 2);
    EXPECT_EQ(RunTool("info", out), 2);
    // --help succeeds and lists the commands, convert among them.
    ASSERT_EQ(RunTool("--help", out), 0);
    EXPECT_NE(out.find("convert"), std::string::npos);
}

// "new" never replaces a file that is there (it may be a full book) unless
// told to with --force; a link there counts as taken too.
TEST(BookTool, NewRefusesAnExistingFileWithoutForce)
{
    test::TempDir dir;
    const std::string book = dir.file("full.cvb");
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    SetBookDiagnostics([](const std::string&) {});
    ASSERT_TRUE(SaveBook(doc, book));
    SetBookDiagnostics({});
    // The full bytes are kept to prove that the refused new leaves the file untouched.
    const std::string full = test::ReadFile(book);
    std::string out;
    // Refused with 1; the message quotes the file name, says it exists and suggests --force.
    EXPECT_EQ(RunTool("new '" + book + "'", out), 1);
    EXPECT_NE(out.find("full.cvb\" уже существует"), std::string::npos) << out;
    EXPECT_NE(out.find("--force"), std::string::npos) << out;
    EXPECT_EQ(test::ReadFile(book), full);

    ::symlink("missing-target.cvb", dir.file("link.cvb").c_str());
    // link.cvb is a symbolic link whose target does not exist, and new still treats the name as
    // taken.
    EXPECT_EQ(RunTool("new '" + dir.file("link.cvb") + "'", out), 1) << out;

    // --force replaces the full sample book with a fresh one, which check counts as six groups and
    // no records.
    ASSERT_EQ(RunTool("new --force '" + book + "'", out), 0) << out;
    ASSERT_EQ(RunTool("check '" + book + "'", out), 0) << out;
    EXPECT_NE(out.find("ok: 6 groups, 0 records"), std::string::npos) << out;
}

// A FIFO named like a book is refused at once by every command that reads
// a file, instead of waiting for a writer that never comes.
TEST(BookTool, FifoIsRefusedWithoutHanging)
{
    test::TempDir dir;
    const std::string fifo = dir.file("f.cvb");
    // A named pipe with no writer; opening it for reading would wait for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string out;
    // A real book, so commands that take a book and an input file get past the book and reach the
    // FIFO.
    ASSERT_EQ(RunTool("new '" + dir.file("b.cvb") + "'", out), 0) << out;
    const std::string book = "'" + dir.file("b.cvb") + "' ";
    const std::string quoted = "'" + fifo + "'";
    const std::string commands[] = {
        "check " + quoted,
        "info " + quoted,
        "dump " + quoted,
        "backup " + quoted + " --dir '" + dir.file("backups") + "'",
        "import-csv " + book + "'Архив' " + quoted,
        "bookmarks-import " + book + quoted,
    };
    for (const std::string& command : commands) {
        // timeout 10 kills a hanging command, whose exit code then differs from 1 and fails the
        // test instead of stalling the suite.
        const int rc = test::RunCommand("timeout 10 " + Tool() + " " + command + " 2>&1", out);
        EXPECT_EQ(rc, 1) << command << "\n" << out;
        EXPECT_NE(out.find("канал (FIFO)"), std::string::npos) << command << "\n" << out;
    }
    // backup must refuse the FIFO before it creates its target folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("backups")));
}

// A book that another writer ended after its calendar block (no shortcut
// block) or after its groups is a book: check loads it; a cut inside the
// calendar block is still reported.
TEST(BookTool, CheckAcceptsABookWithoutItsLastBlocks)
{
    test::TempDir dir;
    std::string full;
    {
        test::QuietDiagnostics quiet;
        CCorvaneDoc doc;
        test::FillSampleBook(doc);
        // SerializeBook gives the bytes a save would write, so the test can cut them at chosen
        // points.
        full = SerializeBook(doc);
    }
    // The first occurrence of each marker gives the start of the calendar and shortcut blocks; the
    // asserts stop the test if either is absent.
    const size_t calendar = full.find("calendar");
    const size_t shortcuts = full.find("shortcut_store");
    ASSERT_NE(calendar, std::string::npos);
    ASSERT_NE(shortcuts, std::string::npos);
    struct Case {
        const char* name;
        size_t cut;
        int exitCode;
        const char* output;
    };
    // A cut at the shortcut marker leaves the calendar whole, so 2 entries load (the third was
    // deleted). A cut at the calendar marker leaves no calendar. A cut three bytes before the
    // shortcut marker leaves the calendar incomplete, and check fails with 1.
    const Case cases[] = {
        {"after-calendar", shortcuts, 0, " records, 2 calendar entries, 0 shortcuts"},
        {"after-groups", calendar, 0, " records, 0 calendar entries, 0 shortcuts"},
        {"inside-calendar", shortcuts - 3, 1, "повреждён"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".cvb");
        // Each case gets its own file holding the first cut bytes.
        test::WriteFile(path, full.substr(0, c.cut));
        std::string out;
        EXPECT_EQ(RunTool("check " + path, out), c.exitCode) << c.name << ": " << out;
        EXPECT_NE(out.find(c.output), std::string::npos) << c.name << ": " << out;
    }
}

// An output named without an extension gets the one of the file written, as
// the save dialogs add it; a name with an extension keeps it, and a folder
// given as the output is refused, not filled with a hidden ".csv".
TEST(BookTool, ExportsAddTheDefaultExtension)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    {
        test::QuietDiagnostics quiet;
        CCorvaneDoc doc;
        test::FillSampleBook(doc);
        // A Favourites group holding a link gives bookmarks-export something to write.
        BookGroup* favourites = test::AddGroup(doc, nullptr, "Избранное", GroupType::Favourites);
        test::AddRecord(doc, favourites, RecordKind::Link, "Пример").info = "http://example.org";
        ASSERT_TRUE(SaveBook(doc, dir.file("b.cvb")));
    }
    struct Case {
        const char* command;
        const char* group; // none for bookmarks-export
        const char* out;
        const char* written;
        const char* content; // the start of what is written
    };
    // HTML gets .htm, an RTF group gets .rtf, CSV gets .csv and bookmarks get .htm. Names that
    // already have an extension, .html and .txt, are used as given.
    const Case cases[] = {
        {"export-html", "Друзья", "page", "page.htm", "<"},
        {"export-html", "Текст RTF", "text", "text.rtf", "{\\rtf1"},
        {"export-html", "Друзья", "page.html", "page.html", "<"},
        {"export-csv", "Друзья", "people", "people.csv", "First Name;"},
        {"export-csv", "Друзья", "people.txt", "people.txt", "First Name;"},
        {"bookmarks-export", nullptr, "marks", "marks.htm", "<!DOCTYPE NETSCAPE-Bookmark-file-1>"},
    };
    for (const auto& c : cases) {
        const std::string group = c.group ? " '" + std::string(c.group) + "'" : std::string();
        std::string out;
        ASSERT_EQ(RunTool(std::string(c.command) + " " + dir.file("b.cvb") + group + " " + dir.file(c.out), out), 0)
            << c.command << " " << c.out << ": " << out;
        ASSERT_TRUE(fs::exists(dir.file(c.written))) << c.command << " " << c.out;
        // rfind from position 0 matches only at the start, so this checks that the file begins
        // with content.
        EXPECT_EQ(test::ReadFile(dir.file(c.written)).rfind(c.content, 0), 0u) << c.written;
        // When an extension was added, no file may also exist under the bare name.
        if (std::string(c.out) != c.written) {
            EXPECT_FALSE(fs::exists(dir.file(c.out))) << c.command << " " << c.out;
        }
        // Removed so that later cases using the same names start with nothing in place.
        fs::remove(dir.file(c.written));
    }

    fs::create_directory(dir.file("sub"));
    std::string out;
    // A trailing slash names a folder; export-csv exits with 1 and writes nothing into it.
    EXPECT_EQ(RunTool("export-csv " + dir.file("b.cvb") + " Друзья " + dir.file("sub") + "/", out), 1) << out;
    EXPECT_TRUE(fs::is_empty(dir.file("sub")));
}
