#include "exchange/backup.h"

#include "book/strings.h"
#include "exchange/zip.h"
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies source to target through a temporary file beside the target, so
// that target is only ever replaced by a complete copy. The copy keeps the
// source's permissions and times. The source is read from one open
// descriptor to its end: a book saved meanwhile is replaced by a rename,
// which leaves the file being read as it was.
bool CopyBookFile(const std::string& source, const std::string& target, const std::function<void()>& onOpened)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    if (onOpened)
        onOpened();
    const auto slash = target.find_last_of('/');
    std::string tmpl = slash == std::string::npos ? "." + target + ".XXXXXX"
                                                  : target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int out = ::mkstemp(name.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    const std::string tmp(name.data());
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    while (ok) {
        const long n = platform::ReadSome(in, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ok = platform::WriteAll(out, buffer.data(), static_cast<size_t>(n));
    }
    ::close(in);
    if (ok) {
        ::fchmod(out, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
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
    auto tell = [&](const std::string& message) {
        result.messages.push_back(message);
        if (params.onMessage)
            params.onMessage(message);
    };
    if (stop && stop->load(std::memory_order_acquire)) {
        result.stopped = true;
        return result;
    }
    if (!IsDirectory(params.folder) && ::mkdir(params.folder.c_str(), 0700) != 0 && !IsDirectory(params.folder)) {
        tell(Str(IDS_BACKUP_NO_FOLDER));
        return result;
    }
    result.folderReady = true;

    const SystemTime now = NowLocal();
    const std::string title = BookFileTitle(params.sourcePath);
    result.copyPath = JoinPath(params.folder, BackupFileName(title, now, ".cvb"));
    result.copied = CopyBookFile(params.sourcePath, result.copyPath, params.onSourceOpened);
    if (!result.copied) {
        tell(Str(IDS_BACKUP_COPY_FAILED));
        return result; // there is nothing to pack
    }
    if (!params.packZip)
        return result;

    result.zipPath = JoinPath(params.folder, BackupFileName(title, now, ".zip"));
    ZipWriter zip;
    if (!zip.Create(result.zipPath)) {
        result.zipError = zip.error();
        return result;
    }
    if (zip.Add(FileName(params.sourcePath), result.copyPath) != ZipOk || zip.Close() != ZipOk) {
        // The writer has removed the unfinished archive; the plain copy stays.
        result.zipError = zip.error();
        zip.Abort();
        return result;
    }
    result.zipped = true;
    ::unlink(result.copyPath.c_str());
    return result;
}

bool CBackupThread::StartBackup(const std::string& folder, const std::string& source, bool zip)
{
    if (HasThread())
        return false;
    backupFolder = folder;
    sourcePath = source;
    packZip = zip;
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
    params.onMessage = onMessage;
    return [params = std::move(params), done = onFinished](const std::atomic<bool>& stop) {
        Run(params, done, stop);
    };
}

} // namespace corvane
