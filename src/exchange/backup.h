// Dated backup copies of a book file, plain or packed into a ZIP archive,
// made by a worker thread when a book is opened.
#pragma once

#include "base/outcome.h"
#include "base/timestamp.h"
#include "platform/core/workerthread.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

// The book file's title: its name without folder and without the last
// extension ("/books/Home.cvb" -> "Home").
std::string BookFileTitle(const std::string& path);
// "Home_5_3_2006_9_7_3.cvb": title, day, month, year, hour, minute, second
// without leading zeros, then the extension given (".cvb" or ".zip").
std::string BackupFileName(const std::string& title, const SystemTime& local, const std::string& extension);

struct BackupParams {
    std::string folder; // the backup folder (made when missing, one level)
    std::string sourcePath; // the book file
    bool packZip = false;
    // The program's default folder is made with its missing parents; a
    // folder the user chose only when its parent exists.
    bool createParents = false;
    // Told each message for the user (Windows-1251) as it happens, on the
    // thread that runs the backup.
    std::function<void(const std::string&)> onMessage;
    // Called once the book file is open for the copy (tests use it to
    // replace the file at that moment).
    std::function<void()> onSourceOpened;
};

enum class BackupStatus {
    Ok,
    Stopped, // the stop flag was set before anything was done
    NoFolder, // the backup folder could not be made
    CopyFailed, // the plain copy could not be written
    ZipFailed, // the archive could not be written; the plain copy stays
};

// The message (Windows-1251) is what the user was told (NoFolder,
// CopyFailed) or why the archive could not be written (ZipFailed).
struct BackupResult : Outcome<BackupStatus> {
    std::string copyPath;
    std::string zipPath;

    bool stopped() const { return code() == BackupStatus::Stopped; }
    bool folderReady() const { return code() != BackupStatus::Stopped && code() != BackupStatus::NoFolder; }
    // The plain copy was written.
    bool copied() const { return ok() || code() == BackupStatus::ZipFailed; }
    // The archive was written (and the plain copy removed).
    bool zipped() const { return ok() && !zipPath.empty(); }
};

// Makes one backup: reads the local time once, copies the book file to
// folder/Title_d_m_yyyy_h_m_s.cvb and, with packZip, packs the copy into
// folder/Title_d_m_yyyy_h_m_s.zip under the book's file name, removing the
// plain copy once the archive is complete. Copies and archives are written
// like a save (without a name until complete and flushed), take the book's
// permissions, and never replace or follow anything already there: a name
// that is taken gets "-2", "-3", ... before its extension. Messages name
// the file and the reason; a failed backup leaves no folder it made.
// Safe to run on any thread: it touches nothing but its parameters.
BackupResult RunBackup(const BackupParams& params, const std::atomic<bool>* stop = nullptr);

// The worker that makes a book's backup. A book document owns one and starts
// it at most once while the book is open.
class CBackupThread : public platform::CWorkerThread {
public:
    // Parameters, set before the thread starts and copied into it.
    std::string backupFolder;
    std::string sourcePath;
    bool packZip = false;
    bool createParents = false; // see BackupParams
    std::function<void(const std::string&)> onMessage;
    // Called on the worker thread with the outcome, when the job ends.
    std::function<void(const BackupResult&)> onFinished;

    // Sets the parameters and starts the thread; does nothing (false) while
    // a thread is still held.
    bool StartBackup(const std::string& folder, const std::string& source, bool zip, bool createParents = false);

    // The thread's work, on its own copy of the parameters.
    static void Run(BackupParams params, std::function<void(const BackupResult&)> onFinished,
                    const std::atomic<bool>& stop);

protected:
    Job MakeJob() override;
};

} // namespace corvane
