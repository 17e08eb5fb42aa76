// Backup copies of a book file, plain and packed, and the worker thread
// that makes them.
#include "exchange/backup.h"

#include "book/bookfile.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/core/workerthread.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunCommand;
using test::TempDir;
using test::WriteFile;

// Sorted file names in `folder`; the error_code overload leaves the loop empty when the folder is
// missing, so a vanished folder gives an empty list rather than an exception.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Wraps a path in single quotes so that paths with spaces or Cyrillic letters reach the shell
// commands below as one word.
std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// Each expected name is the title, then day, month, year, hour, minute and second joined by
// underscores without zero padding, then the extension passed in; for example 5 March 2006
// 09:07:03 gives "Home_5_3_2006_9_7_3". Only the file name's last extension is dropped, so the dot
// in the folder "/a.b" and in "Отчёт.2005" stays. A name that is only ".cvb" is kept whole as the
// title.
TEST(BackupNames, TitleAndStamp)
{
    struct Case {
        const char* path;
        SystemTime time;
        const char* name;
    };
    const Case cases[] = {
        {"/books/Home.cvb", MakeTime(2006, 3, 5, 9, 7, 3), "Home_5_3_2006_9_7_3.cvb"},
        {"Home.cvb", MakeTime(2026, 12, 31, 23, 59, 59), "Home_31_12_2026_23_59_59.cvb"},
        {"/a.b/Отчёт.2005.cvb", MakeTime(2005, 1, 1, 0, 0, 0), "Отчёт.2005_1_1_2005_0_0_0.cvb"},
        {"/books/noext", MakeTime(2010, 10, 10, 10, 10, 10), "noext_10_10_2010_10_10_10.cvb"},
        {"/books/.cvb", MakeTime(2010, 1, 2, 3, 4, 5), ".cvb_2_1_2010_3_4_5.cvb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFileName(BookFileTitle(c.path), c.time, ".cvb"), c.name) << c.path;
    // The extension comes from the argument, not from the book, so the same title and time give
    // the archive name.
    EXPECT_EQ(BackupFileName("Home", MakeTime(2006, 3, 5, 9, 7, 3), ".zip"), "Home_5_3_2006_9_7_3.zip");
}

// Each test gets a freshly saved sample book with a known last-write time, a backups folder that
// does not yet exist, and a fixed clock so that every stamped name is predictable. `scoped` is
// declared after `clock`, so it is built after the clock it refers to and torn down before it.
class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        book = dir.file("Home.cvb");
        CCorvaneDoc doc;
        test::FillSampleBook(doc);
        ASSERT_TRUE(SaveBook(doc, book));
        // The bytes as saved, before any backup runs, which every copy and archive is compared
        // against.
        content = ReadFile(book);
        // The book was last written on 1 February 2006, 10:20:30 UTC.
        const struct timespec times[2] = {{1138789230, 0}, {1138789230, 0}};
        // Without this the copy's mtime check below would depend on when the test ran.
        ASSERT_EQ(::utimensat(AT_FDCWD, book.c_str(), times, 0), 0);
        params.folder = dir.file("backups");
        params.sourcePath = book;
    }

    TempDir dir;
    std::string book;
    std::string content;
    BackupParams params;
    FixedClock clock {MakeTime(2006, 3, 5, 9, 7, 3)};
    ScopedClock scoped {clock};
};

// RunBackup makes the missing backups folder itself, since this test never creates it.
TEST_F(Backup, PlainCopyInANewFolder)
{
    const BackupResult r = RunBackup(params);
    EXPECT_TRUE(r.folderReady());
    EXPECT_TRUE(r.copied());
    EXPECT_FALSE(r.zipped());
    EXPECT_TRUE(r.ok());
    // A backup that worked carries no message text.
    EXPECT_TRUE(r.message().empty());
    EXPECT_EQ(r.copyPath, dir.file("backups/Home_5_3_2006_9_7_3.cvb"));
    EXPECT_EQ(Listing(params.folder), std::vector<std::string> {"Home_5_3_2006_9_7_3.cvb"});
    EXPECT_EQ(ReadFile(r.copyPath), content);
    // The copy keeps the book's last-write time, as the archive shows it.
    struct stat st {};
    ASSERT_EQ(::stat(r.copyPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1138789230);
}

// The archive is checked with the external unzip and zipinfo tools, so these must be installed for
// the test to run.
TEST_F(Backup, ZipHoldsTheBookUnderItsNameAndNoPlainCopyStays)
{
    params.packZip = true;
    const BackupResult r = RunBackup(params);
    ASSERT_TRUE(r.zipped()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(r.zipPath, dir.file("backups/Home_5_3_2006_9_7_3.zip"));
    EXPECT_EQ(Listing(params.folder), std::vector<std::string> {"Home_5_3_2006_9_7_3.zip"});

    std::string out;
    // "unzip -t" tests every entry's checksum; stderr is joined so that a failure shows the tool's
    // complaint.
    ASSERT_EQ(RunCommand("unzip -t " + Quote(r.zipPath) + " 2>&1", out), 0) << out;
    // "-Z1" lists one entry name per line, so exactly one entry named after the book is expected,
    // not after the stamped archive.
    ASSERT_EQ(RunCommand("unzip -Z1 " + Quote(r.zipPath), out), 0);
    EXPECT_EQ(out, "Home.cvb\n");
    ASSERT_EQ(RunCommand("unzip -p " + Quote(r.zipPath) + " Home.cvb", out), 0);
    EXPECT_EQ(out, content);
    // The verbose listing shows the stored method and the entry's DOS time, which must match the
    // book's last-write time set in SetUp.
    ASSERT_EQ(RunCommand("zipinfo -v " + Quote(r.zipPath), out), 0);
    EXPECT_NE(out.find("compression method:                             deflated"), std::string::npos) << out;
    EXPECT_NE(out.find("file last modified on (DOS date/time):          2006 Feb 1 10:20:30"), std::string::npos)
        << out;
}

// Without createParents a folder whose parent is missing cannot be made. The message is a fixed
// first line, then the path and the system reason, given once to onMessage and again by message().
// The parent "no" must not appear either.
TEST_F(Backup, FolderThatCannotBeMadeIsReportedWithItsNameAndReason)
{
    params.folder = dir.file("no/parent");
    params.packZip = true;
    std::vector<std::string> told;
    params.onMessage = [&](const std::string& m) { told.push_back(m); };
    const BackupResult r = RunBackup(params);
    EXPECT_FALSE(r.folderReady());
    EXPECT_FALSE(r.copied());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(told[0]), "Невозможно создать каталог для резервных копий!\nНе удалось создать каталог \""
                                         + params.folder + "\": No such file or directory");
    EXPECT_EQ(r.code(), BackupStatus::NoFolder);
    EXPECT_EQ(r.message(), told[0]);
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

// The program's own folder is made with its missing parents; a failed
// backup takes away the folders it made.
TEST_F(Backup, DefaultFolderComesWithItsParentsAndGoesAgainWhenTheBackupFails)
{
    // createParents makes every missing folder on the way, here "home", ".local", "share" and
    // "Corvane2".
    params.folder = dir.file("home/.local/share/Corvane2");
    params.createParents = true;
    const BackupResult r = RunBackup(params);
    ASSERT_TRUE(r.copied()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(Listing(params.folder), std::vector<std::string> {"Home_5_3_2006_9_7_3.cvb"});

    // The second run can make its folder (folderReady) but has nothing to copy, so it removes
    // every folder it made, up to and including "other".
    params.folder = dir.file("other/.local/share/Corvane2");
    params.sourcePath = dir.file("Missing.cvb");
    const BackupResult failed = RunBackup(params);
    EXPECT_TRUE(failed.folderReady());
    EXPECT_FALSE(failed.copied());
    EXPECT_FALSE(fs::exists(dir.file("other")));
}

// packZip is on, so a failed copy must leave neither a plain copy nor an empty archive in the
// folder.
TEST_F(Backup, CopyFailureNamesTheFileAndLeavesNothingBehind)
{
    params.sourcePath = dir.file("Missing.cvb");
    params.packZip = true;
    fs::create_directories(params.folder);
    WriteFile(dir.file("backups/older.cvb"), "an older backup");
    const BackupResult r = RunBackup(params);
    EXPECT_TRUE(r.folderReady());
    EXPECT_FALSE(r.copied());
    EXPECT_FALSE(r.zipped());
    EXPECT_EQ(r.code(), BackupStatus::CopyFailed);
    EXPECT_EQ(Cp1251ToUtf8(r.message()), "Невозможно создать резервную копию файла - ошибка копирования!\n"
                                         "Не удалось открыть файл \""
                                             + params.sourcePath + "\": No such file or directory");
    // No empty archive, no partial copy; a folder that was there stays.
    EXPECT_EQ(Listing(params.folder), std::vector<std::string> {"older.cvb"});

    // A folder made for this backup goes again.
    params.folder = dir.file("fresh");
    EXPECT_FALSE(RunBackup(params).copied());
    EXPECT_FALSE(fs::exists(params.folder));
}

// Two backups in the same second, or a name taken by anything (even a link
// planted there), never replace or follow what is there: the new backup
// gets the next free number.
TEST_F(Backup, TakenNamesAreNeverReplacedNorFollowed)
{
    // Both runs fall in the same fixed second, so the second run finds its name taken and gets the
    // suffix "-2".
    const BackupResult first = RunBackup(params);
    ASSERT_TRUE(first.copied());
    WriteFile(book, "newer content");
    const BackupResult again = RunBackup(params);
    ASSERT_TRUE(again.copied());
    EXPECT_EQ(again.copyPath, dir.file("backups/Home_5_3_2006_9_7_3-2.cvb"));
    EXPECT_EQ(ReadFile(first.copyPath), content);
    EXPECT_EQ(ReadFile(again.copyPath), "newer content");

    // Links planted at the next names of the copy and the archive.
    WriteFile(dir.file("victim"), "not to be touched");
    // Every name here counts as taken, even the link at -2.zip whose target does not exist. The
    // archive names are tried as .zip, then -2.zip, then -3.zip, which is free. The plain copy
    // made for zipping does not stay in the listing.
    fs::create_symlink(dir.file("victim"), dir.file("backups/Home_5_3_2006_9_7_3-3.cvb"));
    fs::create_symlink(dir.file("victim"), dir.file("backups/Home_5_3_2006_9_7_3.zip"));
    fs::create_symlink(dir.file("nowhere"), dir.file("backups/Home_5_3_2006_9_7_3-2.zip"));
    params.packZip = true;
    const BackupResult zipped = RunBackup(params);
    ASSERT_TRUE(zipped.zipped()) << Cp1251ToUtf8(zipped.message());
    EXPECT_EQ(zipped.zipPath, dir.file("backups/Home_5_3_2006_9_7_3-3.zip"));
    EXPECT_EQ(ReadFile(dir.file("victim")), "not to be touched");
    // The dangling link was not followed, so nothing was created at its target.
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
    EXPECT_TRUE(fs::is_symlink(dir.file("backups/Home_5_3_2006_9_7_3-3.cvb")));
    EXPECT_EQ(Listing(params.folder),
              (std::vector<std::string> {"Home_5_3_2006_9_7_3-2.cvb", "Home_5_3_2006_9_7_3-2.zip",
                                         "Home_5_3_2006_9_7_3-3.cvb", "Home_5_3_2006_9_7_3-3.zip",
                                         "Home_5_3_2006_9_7_3.cvb", "Home_5_3_2006_9_7_3.zip"}));
    std::string out;
    ASSERT_EQ(RunCommand("unzip -p " + Quote(zipped.zipPath) + " Home.cvb", out), 0);
    EXPECT_EQ(out, "newer content");

    // The stop flag is already set when the backup starts, so it ends as stopped and leaves no
    // folder behind.
    std::atomic<bool> stop {true};
    params.folder = dir.file("other");
    const BackupResult stopped = RunBackup(params, &stop);
    EXPECT_TRUE(stopped.stopped());
    EXPECT_FALSE(fs::exists(params.folder));
}

// Copies and archives are as private as the book: a book only its owner
// may read does not become readable by others in a shared folder.
TEST_F(Backup, CopiesAndArchivesTakeTheBooksPermissions)
{
    // The mask 07777 keeps all permission bits, setuid and sticky included. Mode 0444 shows that a
    // read-only book still gives a copy and an archive, and that both are read-only too. All six
    // backups share one folder, so later runs get numbered names.
    for (const mode_t mode : {0600, 0640, 0444}) {
        ASSERT_EQ(::chmod(book.c_str(), mode), 0);
        for (const bool zip : {false, true}) {
            params.packZip = zip;
            const BackupResult r = RunBackup(params);
            ASSERT_TRUE(r.copied());
            ASSERT_EQ(r.zipped(), zip);
            struct stat st {};
            ASSERT_EQ(::stat((zip ? r.zipPath : r.copyPath).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode << " zip " << zip;
        }
    }
}

// A save replaces the book file by a rename: a copy that opened the file
// before reads the old book in full.
TEST_F(Backup, SaveDuringTheCopyDoesNotReachIt)
{
    CCorvaneDoc doc;
    ASSERT_TRUE(LoadBook(book, doc));
    // The new group and 2000 notes make the saved book clearly differ from `content`.
    test::AddGroup(doc, nullptr, "Добавлено после открытия");
    for (int i = 0; i < 2000; ++i)
        test::AddRecord(doc, doc.Root()->children.front().get(), RecordKind::Note, "заметка " + std::to_string(i));
    bool saved = false;
    // The hook runs once RunBackup has the source open. A save then puts a new file in place,
    // while the open file keeps the old bytes.
    params.onSourceOpened = [&] { saved = static_cast<bool>(SaveBook(doc, book)); };
    const BackupResult r = RunBackup(params);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(r.copied());
    EXPECT_NE(ReadFile(book), content);
    EXPECT_EQ(ReadFile(r.copyPath), content);
    CCorvaneDoc copy;
    EXPECT_TRUE(LoadBook(r.copyPath, copy));
}

// The same with the worker thread and saves running at the same time, many
// times over: every copy is one whole version of the book.
TEST_F(Backup, ThreadCopiesAWholeVersionWhileSavesGoOn)
{
    // Twenty thousand records make the file large enough for the copy to overlap the saves below.
    // Odd rounds pack a zip and even rounds make a plain copy.
    CCorvaneDoc doc;
    ASSERT_TRUE(LoadBook(book, doc));
    BookGroup* g = doc.Root()->children.front().get();
    for (int i = 0; i < 20000; ++i)
        test::AddRecord(doc, g, RecordKind::Note, "заметка " + std::to_string(i));
    ASSERT_TRUE(SaveBook(doc, book));
    for (int round = 0; round < 5; ++round) {
        // Each round starts from an empty folder, so every round's names begin unnumbered.
        fs::remove_all(params.folder);
        std::promise<BackupResult> done;
        CBackupThread worker;
        // onFinished runs on the worker's thread. The promise hands its result to this thread, and
        // get() below blocks until it is set.
        worker.onFinished = [&](const BackupResult& r) { done.set_value(r); };
        ASSERT_TRUE(worker.StartBackup(params.folder, book, round % 2 == 1));
        for (int s = 0; s < 3; ++s) {
            test::AddRecord(doc, g, RecordKind::Note, "ещё");
            ASSERT_TRUE(SaveBook(doc, book));
        }
        const BackupResult r = done.get_future().get();
        ASSERT_TRUE(r.copied()) << round;
        CCorvaneDoc copy;
        if (r.zipped()) {
            std::string out;
            ASSERT_EQ(RunCommand("unzip -t " + Quote(r.zipPath) + " 2>&1", out), 0) << out;
            // "-o" lets each round overwrite the file left by the last zipped round in the same
            // folder.
            ASSERT_EQ(RunCommand("unzip -o -q " + Quote(r.zipPath) + " -d " + Quote(dir.file("x")), out), 0);
            EXPECT_TRUE(LoadBook(dir.file("x/Home.cvb"), copy)) << round;
        } else {
            EXPECT_TRUE(LoadBook(r.copyPath, copy)) << round;
        }
    }
}

// The callbacks run on the worker's thread, so the mutex guards both vectors against the reads
// made from the test's thread.
TEST_F(Backup, WorkerBacksUpOnceUntilStopped)
{
    std::mutex m;
    std::vector<BackupResult> results;
    std::vector<std::string> told;
    CBackupThread worker;
    worker.onMessage = [&](const std::string& text) {
        std::lock_guard lock(m);
        told.push_back(text);
    };
    worker.onFinished = [&](const BackupResult& r) {
        std::lock_guard lock(m);
        results.push_back(r);
    };
    ASSERT_TRUE(worker.StartBackup(params.folder, book, true));
    EXPECT_TRUE(worker.HasThread());
    // While the thread is held (running or ended) nothing new starts.
    EXPECT_FALSE(worker.StartBackup(dir.file("elsewhere"), book, false));
    // Waits up to 2000 × 5 ms = 10 s for the job to end.
    for (int i = 0; i < 2000 && worker.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(worker.StartBackup(dir.file("elsewhere"), book, false));
    // Stop(true) waits for the thread, so the results read below are complete.
    worker.Stop(true);
    {
        std::lock_guard lock(m);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].zipped());
        EXPECT_TRUE(told.empty());
    }
    // The refused starts made no folder.
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
    EXPECT_EQ(Listing(params.folder), std::vector<std::string> {"Home_5_3_2006_9_7_3.zip"});

    // After Stop the worker may run again; messages come from its thread.
    ASSERT_TRUE(worker.StartBackup(dir.file("no/parent"), book, false));
    for (int i = 0; i < 2000 && worker.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Stop(true);
    std::lock_guard lock(m);
    ASSERT_EQ(told.size(), 1u);
    // rfind(prefix, 0) == 0 is a prefix test: the message begins with the no-folder text and goes
    // on with the path and reason.
    EXPECT_EQ(told[0].rfind(Str(IDS_BACKUP_NO_FOLDER), 0), 0u);
}

// A job that outlives Stop's wait keeps running on its own state after the
// worker is gone, and still sees the stop flag.
class SlowWorker : public platform::CWorkerThread {
public:
    // Shared through a shared_ptr so the job can keep using it after the SlowWorker is destroyed.
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
        bool sawStop = false;
        bool finished = false;
    };
    explicit SlowWorker(std::shared_ptr<State> state) : state_(std::move(state)) {}

protected:
    // The job holds its own copy of the pointer. It blocks until `release` is set, then records
    // whether the stop flag was up, and announces that it has finished.
    Job MakeJob() override
    {
        return [state = state_](const std::atomic<bool>& stop) {
            std::unique_lock lock(state->m);
            // The predicate makes the wait ignore spurious wakeups and return at once if `release`
            // was set before the wait.
            state->cv.wait(lock, [&] { return state->release; });
            state->sawStop = stop.load();
            state->finished = true;
            state->cv.notify_all();
        };
    }

private:
    std::shared_ptr<State> state_;
};

TEST(WorkerThread, StopGivesUpWaitingButNeverKills)
{
    auto state = std::make_shared<SlowWorker::State>();
    {
        SlowWorker worker(state);
        ASSERT_TRUE(worker.Start());
        // A second Start is refused while the first thread is held.
        EXPECT_FALSE(worker.Start());
        const auto begin = std::chrono::steady_clock::now();
        worker.Stop(true);
        const auto waited = std::chrono::steady_clock::now() - begin;
        // The blocked job never ends here, so Stop returns only after its full wait, bounded from
        // below and above.
        EXPECT_GE(waited, std::chrono::milliseconds(200)); // ten checks, 25 ms apart
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_FALSE(worker.HasThread());
    } // the worker is destroyed while its job still runs
    std::unique_lock lock(state->m);
    // Leaving the scope did not end the job: it is still blocked on `release`.
    EXPECT_FALSE(state->finished);
    state->release = true;
    state->cv.notify_all();
    // Once released, the job must finish within 10 s and must have seen the stop flag set by the
    // earlier Stop.
    ASSERT_TRUE(state->cv.wait_for(lock, std::chrono::seconds(10), [&] { return state->finished; }));
    EXPECT_TRUE(state->sawStop);
    lock.unlock();
    // The thread's last step after the job: let it finish before the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(WorkerThread, StopJoinsAJobThatEnds)
{
    auto state = std::make_shared<SlowWorker::State>();
    // With `release` already set the job ends at once, so Stop(true) finds a thread it can join.
    state->release = true;
    SlowWorker worker(state);
    ASSERT_TRUE(worker.Start());
    worker.Stop(true);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(state->finished);
    EXPECT_TRUE(worker.Start()); // a new thread after Stop
    worker.Stop(true);
}

TEST(BackupTool, BackupCommand)
{
    TempDir dir;
    // CORVANE_BOOK_TOOL is the path of the command-line tool, given when the tests are built.
    const std::string tool = CORVANE_BOOK_TOOL;
    const std::string book = dir.file("Дом.cvb");
    std::string out;
    ASSERT_EQ(RunCommand(tool + " new " + Quote(book), out), 0);
    ASSERT_EQ(RunCommand(tool + " backup " + Quote(book) + " --dir " + Quote(dir.file("b")) + " --zip", out), 0);
    ASSERT_FALSE(out.empty());
    // The tool prints the path of the backup followed by one newline, which is cut off here.
    const std::string zip = out.substr(0, out.size() - 1);
    EXPECT_EQ(zip.rfind(dir.file("b/Дом_"), 0), 0u) << zip;
    EXPECT_EQ(zip.substr(zip.size() - 4), ".zip");
    ASSERT_EQ(RunCommand("unzip -Z1 " + Quote(zip), out), 0);
    EXPECT_EQ(out, "Дом.cvb\n"); // a UTF-8 name, marked as such
    ASSERT_EQ(RunCommand("unzip -p " + Quote(zip) + " " + Quote("Дом.cvb"), out), 0);
    EXPECT_EQ(out, ReadFile(book));

    ASSERT_EQ(RunCommand(tool + " backup " + Quote(book) + " --dir " + Quote(dir.file("p")), out), 0);
    const std::string copy = out.substr(0, out.size() - 1);
    EXPECT_EQ(copy.substr(copy.size() - 4), ".cvb");
    EXPECT_EQ(ReadFile(copy), ReadFile(book));

    WriteFile(dir.file("bad.cvb"), "not a book");
    // A file that is not a book makes the backup command exit with status 1.
    EXPECT_EQ(
        RunCommand(tool + " backup " + Quote(dir.file("bad.cvb")) + " --dir " + Quote(dir.file("p")) + " 2>&1", out),
        1);
    // Without --dir given as an existing folder's child, "x/y" is not made with its parents, and
    // the error names the path.
    EXPECT_EQ(RunCommand(tool + " backup " + Quote(book) + " --dir " + Quote(dir.file("x/y")) + " 2>&1", out), 1);
    EXPECT_NE(out.find("Невозможно создать каталог для резервных копий!"), std::string::npos) << out;
    EXPECT_NE(out.find(dir.file("x/y")), std::string::npos) << out;

    // Without --dir: the data folder + Corvane2, made with its parents.
    ASSERT_EQ(
        RunCommand("HOME=" + Quote(dir.file("home")) + " XDG_DATA_HOME= " + tool + " backup " + Quote(book) + " 2>&1",
                   out),
        0)
        << out;
    EXPECT_EQ(out.rfind(dir.file("home/.local/share/Corvane2/Дом_"), 0), 0u) << out;
}

} // namespace
} // namespace corvane
