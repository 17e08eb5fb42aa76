// Saving a book where the file is more than a plain file of this user's:
// links, owners, permissions, hard links, FIFOs, and saves that die part
// way.
#include "book/bookfile.h"
#include "base/text.h"
#include "platform/core/files.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs `job` in a child process and returns its exit code (-signal when it
// was killed). With asNobody the child first gives up root for the
// "nobody" user; 77 then means it could not.
int InChild(const std::function<int()>& job, bool asNobody = false)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1000;
    if (pid == 0) {
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(77);
        ::_exit(job());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class BookSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FillSampleBook(doc);
        book = dir.file("book.cvb");
        ASSERT_TRUE(SaveBook(doc, book));
        before = ReadFile(book);
        doc.comment = Cp("изменено");
        after = SerializeBook(doc);
        doc.SetModified(true);
    }

    bool HoldsNewBook(const std::string& path)
    {
        CCorvaneDoc loaded;
        return LoadBook(path, loaded) && loaded.comment == doc.comment;
    }

    test::QuietDiagnostics quiet;
    TempDir dir;
    CCorvaneDoc doc;
    std::string book, before, after;
};

// A link stays a link and its target gets the new book: through a relative
// link, a chain of two links, and a link whose target does not exist yet.
TEST_F(BookSave, SymbolicLinksStayAndTheirTargetGetsTheBook)
{
    fs::create_directories(dir.path() / "real");
    const std::string target = dir.file("real/target.cvb");
    WriteFile(target, before);
    fs::create_symlink("real/target.cvb", dir.file("link.cvb"));
    fs::create_symlink("link.cvb", dir.file("chain.cvb"));
    fs::create_symlink("real/later.cvb", dir.file("dangling.cvb"));

    for (const char* name : {"link.cvb", "chain.cvb"}) {
        doc.comment = Cp("через ") + name;
        const BookResult r = SaveBook(doc, dir.file(name));
        ASSERT_TRUE(r) << Cp1251ToUtf8(r.message());
        EXPECT_TRUE(fs::is_symlink(dir.file(name))) << name;
        EXPECT_TRUE(HoldsNewBook(target)) << name;
    }
    EXPECT_EQ(fs::read_symlink(dir.file("link.cvb")), "real/target.cvb");
    ASSERT_TRUE(SaveBook(doc, dir.file("dangling.cvb")));
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.cvb")));
    EXPECT_TRUE(HoldsNewBook(dir.file("real/later.cvb")));
    EXPECT_EQ(Listing(dir.path() / "real"), (std::vector<std::string> {"later.cvb", "target.cvb"}));

    fs::create_symlink("loop2.cvb", dir.file("loop1.cvb"));
    fs::create_symlink("loop1.cvb", dir.file("loop2.cvb"));
    const BookResult loop = SaveBook(doc, dir.file("loop1.cvb"));
    EXPECT_EQ(loop.code(), BookStatus::WriteFailed);
    EXPECT_TRUE(fs::is_symlink(dir.file("loop1.cvb")));
}

// A book with two names stays one file: both names see the new book.
TEST_F(BookSave, HardLinkedBookIsWrittenInPlace)
{
    fs::create_hard_link(book, dir.file("second name.cvb"));
    const ino_t inode = Stat(book).st_ino;
    platform::ReplaceInfo info;
    const auto written = platform::ReplaceFile(book, after, &info);
    ASSERT_TRUE(written) << Cp1251ToUtf8(written.message());
    EXPECT_TRUE(info.inPlace);
    EXPECT_EQ(ReadFile(dir.file("second name.cvb")), after);
    EXPECT_EQ(Stat(book).st_ino, inode);
    EXPECT_EQ(Stat(book).st_nlink, 2u);
    // Shorter content is cut to its length; no copy or temporary stays.
    ASSERT_TRUE(platform::ReplaceFile(book, "short", &info));
    EXPECT_EQ(ReadFile(dir.file("second name.cvb")), "short");
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string> {"book.cvb", "second name.cvb"}));
}

// The new file gets the old one's mode, and as root (who can) its owner and
// group: a book saved by root for another user stays that user's.
TEST_F(BookSave, ModeOwnerAndGroupAreKept)
{
    ASSERT_EQ(::chmod(book.c_str(), 0640), 0);
    ASSERT_TRUE(SaveBook(doc, book));
    EXPECT_EQ(Stat(book).st_mode & 07777, 0640u);
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chown(book.c_str(), kNobody, kNobody), 0);
    ASSERT_TRUE(SaveBook(doc, book));
    EXPECT_EQ(Stat(book).st_uid, kNobody);
    EXPECT_EQ(Stat(book).st_gid, kNobody);
    EXPECT_EQ(Stat(book).st_mode & 07777, 0640u);
    EXPECT_TRUE(HoldsNewBook(book));
}

// A book the user may not write is refused with a message naming it, and
// is left as it was: mode 0444 (also for root), and, seen by another user
// from a folder everyone may write, a book that is not theirs.
TEST_F(BookSave, ReadOnlyBooksAreRefused)
{
    ASSERT_EQ(::chmod(book.c_str(), 0444), 0);
    const BookResult r = SaveBook(doc, book);
    EXPECT_EQ(r.code(), BookStatus::ReadOnly);
    EXPECT_NE(r.message().find(book), std::string::npos) << Cp1251ToUtf8(r.message());
    EXPECT_NE(Cp1251ToUtf8(r.message()).find("только для чтения"), std::string::npos) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(ReadFile(book), before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> {"book.cvb"});
    // The group export refuses the same way.
    EXPECT_EQ(ExportGroupToBook(doc, *doc.Root()->children.front(), book).code(), BookStatus::ReadOnly);

    if (::geteuid() != 0)
        GTEST_SKIP() << "checking as another user needs root";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(book.c_str(), 0644), 0);
    const int rc = InChild([&] { return static_cast<int>(SaveBook(doc, book).code()); }, true);
    if (rc == 77)
        GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(rc, static_cast<int>(BookStatus::ReadOnly));
    EXPECT_EQ(ReadFile(book), before);
    EXPECT_EQ(Stat(book).st_uid, 0u);

    // A book another user may write is written for them, and stays root's.
    ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
    EXPECT_EQ(InChild([&] { return SaveBook(doc, book) ? 0 : 1; }, true), 0);
    EXPECT_EQ(Stat(book).st_uid, 0u);
    EXPECT_EQ(Stat(book).st_gid, 0u);
    EXPECT_TRUE(HoldsNewBook(book));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> {"book.cvb"});
}

// A FIFO, a folder or a device at the book's name is refused at once and
// left alone; reading one fails at once too, instead of waiting for a
// writer.
TEST_F(BookSave, FilesThatAreNotFilesAreRefusedWithoutWaiting)
{
    const std::string fifo = dir.file("pipe.cvb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(dir.path() / "folder.cvb");
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {{fifo, "канал (FIFO)"}, {dir.file("folder.cvb"), "Is a directory"}};
    // A device of our own (the null device's numbers), never a system one:
    // a save that wrongly replaced it would replace only this copy.
    const std::string device = dir.file("device.cvb");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        cases.push_back({device, "устройство"});
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        const BookResult saved = SaveBook(doc, c.path);
        EXPECT_EQ(saved.code(), BookStatus::WriteFailed) << c.path;
        EXPECT_NE(Cp1251ToUtf8(saved.message()).find(c.reason), std::string::npos) << Cp1251ToUtf8(saved.message());
        CCorvaneDoc loaded;
        const BookResult read = LoadBook(c.path, loaded);
        EXPECT_EQ(read.code(), BookStatus::CannotRead) << c.path;
        EXPECT_NE(Cp1251ToUtf8(read.message()).find(c.reason), std::string::npos) << Cp1251ToUtf8(read.message());
        BookHeader header;
        EXPECT_EQ(ReadBookHeader(c.path, header).code(), BookStatus::CannotRead);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_FALSE(platform::IsRegularFile(fifo));
    EXPECT_TRUE(platform::IsRegularFile(book));
}

// A save that dies while writing (here: killed by the file size limit)
// leaves the old book and no temporary behind, as the new content has no
// name until it is complete.
TEST_F(BookSave, SaveKilledWhileWritingLeavesNoTemporary)
{
    for (int i = 0; i < 4000; ++i)
        test::AddRecord(doc, doc.Root()->children.front().get(), RecordKind::Note, "запись " + std::to_string(i));
    const int rc = InChild([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit limit = {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return SaveBook(doc, book) ? 0 : 1;
    });
    EXPECT_EQ(rc, -SIGXFSZ);
    EXPECT_EQ(ReadFile(book), before);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> {"book.cvb"});

    // With the limit reported as an error instead, the save fails cleanly.
    const int failed = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const BookResult r = SaveBook(doc, book);
        return r.code() == BookStatus::WriteFailed && r.message().find(book) != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ReadFile(book), before);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> {"book.cvb"});
}

// Temporaries that killed saves left (the moment between naming the new
// file and renaming it, or any time where files without a name are not
// available) are removed by the next save of the same book, but not those
// of a writer that is still at work, nor those of other books.
TEST_F(BookSave, NextSaveRemovesStaleTemporariesOfTheSameBook)
{
    WriteFile(dir.file(".book.cvb.aB3xY9"), "left by an older version");
    WriteFile(dir.file(".other.cvb.aB3xY9"), "another book's");
    WriteFile(dir.file(".book.cvb.toolong1"), "not a temporary name");
    WriteFile(dir.file(".book.cvb.busy01"), "a live writer's");
    const int busy = ::open(dir.file(".book.cvb.busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    for (const bool unnamed : {true, false}) {
        platform::NewFile::UseUnnamedFiles(unnamed);
        const int rc = InChild([&] {
            platform::SetReplaceStageHook([&](platform::ReplaceStage stage) {
                if (stage == (unnamed ? platform::ReplaceStage::Named : platform::ReplaceStage::Written))
                    ::raise(SIGKILL);
            });
            return SaveBook(doc, book) ? 0 : 1;
        });
        platform::NewFile::UseUnnamedFiles(true);
        EXPECT_EQ(rc, -SIGKILL);
        EXPECT_EQ(ReadFile(book), before);
        // Each save first removed what the one before left; its own stays.
        EXPECT_EQ(Listing(dir.path()).size(), 5u) << "a temporary of the killed save stays";
    }
    ASSERT_TRUE(SaveBook(doc, book));
    EXPECT_EQ(Listing(dir.path()),
              (std::vector<std::string> {".book.cvb.busy01", ".book.cvb.toolong1", ".other.cvb.aB3xY9", "book.cvb"}));
    ::close(busy);
    EXPECT_EQ(platform::RemoveStaleTemporaries(book), 1u);
}

// The named fallback keeps every rule of the save.
TEST_F(BookSave, NamedTemporaryFallbackSavesTheSame)
{
    platform::NewFile::UseUnnamedFiles(false);
    fs::create_symlink("book.cvb", dir.file("link.cvb"));
    const BookResult r = SaveBook(doc, dir.file("link.cvb"));
    platform::NewFile::UseUnnamedFiles(true);
    ASSERT_TRUE(r) << Cp1251ToUtf8(r.message());
    EXPECT_TRUE(fs::is_symlink(dir.file("link.cvb")));
    EXPECT_TRUE(HoldsNewBook(book));
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string> {"book.cvb", "link.cvb"}));
}

} // namespace
} // namespace corvane
