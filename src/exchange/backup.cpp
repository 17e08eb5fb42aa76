#include "exchange/backup.h"

#include "base/strings.h"
#include "exchange/zip.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace corvane {
namespace {

std::string FileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

using platform::IsDirectory;

// Makes the backup folder: one level, or with its missing parents. The
// folders made are listed (outermost first) so that a failed backup can
// take them away again. On failure err says why.
bool MakeFolder(const std::string& folder, bool withParents, std::vector<std::string>& made, int& err)
{
    if (IsDirectory(folder))
        return true;
    if (withParents) {
        const std::string parent = platform::DirectoryOf(folder);
        if (parent != folder && parent != "." && parent != "/" && !MakeFolder(parent, true, made, err))
            return false;
    }
    const auto r = platform::MakeDirectory(folder);
    if (r.ok()) {
        made.push_back(folder);
        return true;
    }
    err = r.code();
    return IsDirectory(folder); // made meanwhile by someone else
}

void RemoveMadeFolders(const std::vector<std::string>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (!platform::RemoveDirectory(*it))
            break; // not empty: something else lives there now
}

// Copies source to a new file named target (or target-2, -3 ... when that
// name is taken; an existing file or link is never replaced or followed).
// The copy is written without a name, flushed to the disk and named only
// when complete; it gets the source's permissions and times. The source is
// read from one open descriptor to its end: a book saved meanwhile is
// replaced by a rename, which leaves the file being read as it was.
bool CopyBookFile(const std::string& source, const std::string& target, const std::function<void()>& onOpened,
                  std::string& finalName, mode_t& mode, std::string& error)
{
    platform::InputFile in;
    if (const auto opened = in.Open(source); !opened) {
        error = platform::SystemError("Не удалось открыть файл", source, opened.code());
        return false;
    }
    platform::FileInfo st;
    if (const auto stat = in.Stat(st); !stat) {
        error = platform::SystemError("Не удалось прочитать файл", source, stat.code());
        return false;
    }
    if (!st.regular) {
        std::string ignored;
        if (const auto read = platform::ReadFileStart(source, 0, ignored); !read) {
            error = read.message(); // says what the file is
            return false;
        }
        error = platform::SystemError("Не удалось прочитать файл", source, EINVAL);
        return false;
    }
    if (onOpened)
        onOpened();
    mode = st.mode;
    platform::NewFile out;
    if (const auto opened = out.Open(target); !opened) {
        error = opened.message();
        return false;
    }
    std::vector<char> buffer(1 << 20);
    while (true) {
        const long n = in.Read(buffer.data(), buffer.size());
        if (n < 0) {
            error = platform::SystemError("Не удалось прочитать файл", source, errno);
            return false;
        }
        if (n == 0)
            break;
        if (!platform::WriteAll(out.fd(), buffer.data(), static_cast<size_t>(n))) {
            error = platform::SystemError("Не удалось записать файл", target, errno);
            return false;
        }
    }
    in.CopyTimesTo(out.fd());
    auto done = out.Finish(mode);
    if (done)
        done = out.PublishNew(finalName);
    if (!done)
        error = done.message();
    return done.ok();
}

} // namespace

std::string BookFileTitle(const std::string& path)
{
    std::string name = FileName(path);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string BackupFileName(const std::string& title, const SystemTime& t, const std::string& extension)
{
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "_%d_%d_%d_%d_%d_%d", t.day, t.month, t.year, t.hour, t.minute, t.second);
    return title + stamp + extension;
}

BackupResult RunBackup(const BackupParams& params, const std::atomic<bool>* stop)
{
    BackupResult result;
    auto tell = [&](BackupStatus status, const std::string& message) {
        result.Set(status, message);
        if (params.onMessage)
            params.onMessage(message);
    };
    if (stop && stop->load(std::memory_order_acquire)) {
        result.set_code(BackupStatus::Stopped);
        return result;
    }
    std::vector<std::string> made;
    int err = 0;
    if (!MakeFolder(params.folder, params.createParents, made, err)) {
        RemoveMadeFolders(made);
        tell(BackupStatus::NoFolder, Str(IDS_BACKUP_NO_FOLDER) + "\n"
                                         + platform::SystemError("Не удалось создать каталог", params.folder, err));
        return result;
    }
    const SystemTime now = NowLocal();
    const std::string title = BookFileTitle(params.sourcePath);
    std::string error;
    mode_t mode = 0600;
    if (!CopyBookFile(params.sourcePath, JoinPath(params.folder, BackupFileName(title, now, ".cvb")),
                      params.onSourceOpened, result.copyPath, mode, error)) {
        RemoveMadeFolders(made);
        tell(BackupStatus::CopyFailed, Str(IDS_BACKUP_COPY_FAILED) + "\n" + error);
        return result; // there is nothing to pack
    }
    if (!params.packZip)
        return result;

    ZipWriter zip;
    zip.SetMode(mode);
    if (!zip.Create(JoinPath(params.folder, BackupFileName(title, now, ".zip")))) {
        result.Set(BackupStatus::ZipFailed, zip.error());
        return result;
    }
    if (!zip.Add(FileName(params.sourcePath), result.copyPath) || !zip.Close()) {
        // The writer has removed the unfinished archive; the plain copy stays.
        result.Set(BackupStatus::ZipFailed, zip.error());
        zip.Abort();
        return result;
    }
    result.zipPath = zip.path();
    platform::RemoveFile(result.copyPath);
    return result;
}

bool CBackupThread::StartBackup(const std::string& folder, const std::string& source, bool zip, bool withParents)
{
    if (HasThread())
        return false;
    backupFolder = folder;
    sourcePath = source;
    packZip = zip;
    createParents = withParents;
    return Start();
}

void CBackupThread::Run(BackupParams params, std::function<void(const BackupResult&)> onFinished,
                        const std::atomic<bool>& stop)
{
    const BackupResult result = RunBackup(params, &stop);
    if (onFinished)
        onFinished(result);
}

platform::CWorkerThread::Job CBackupThread::MakeJob()
{
    BackupParams params;
    params.folder = backupFolder;
    params.sourcePath = sourcePath;
    params.packZip = packZip;
    params.createParents = createParents;
    params.onMessage = onMessage;
    return [params = std::move(params), done = onFinished](const std::atomic<bool>& stop) { Run(params, done, stop); };
}

} // namespace corvane
