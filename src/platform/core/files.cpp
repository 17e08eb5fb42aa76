/*
 * Reads whole files and saves files so that a crash or failure never leaves a half-written file
 * under the real name. ReplaceFile (through Replace) resolves symbolic links, refuses non-regular
 * or unwritable targets, and can first remove stale temporaries. It then writes the content into a
 * NewFile, which is either an unnamed O_TMPFILE inode or a hidden ".NAME.XXXXXX" file locked with
 * flock, and flushes it with Finish. The result is then renamed over the target by ReplaceTarget,
 * or copied into the old file by WriteInPlace. A NewFile is used in the order Open, write through
 * fd(), Finish, then PublishNew, ReplaceTarget or LinkAs; Discard or the destructor removes
 * whatever is left. RemoveStaleTemporaries relies on every live writer holding the lock on its
 * temporary.
 */
#include "platform/core/files.h"

#include "base/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace corvane::platform {
namespace {

// Read by each NewFile::DoOpen; while false, every new file takes the hidden-name path even where
// O_TMPFILE would work.
std::atomic<bool> gUnnamedFiles {true};

std::mutex& HookMutex()
{
    static std::mutex m;
    return m;
}

// The hook lives in a function-local static guarded by HookMutex; SetReplaceStageHook replaces it
// and ReachStage calls it.
std::function<void(ReplaceStage)>& StageHook()
{
    static std::function<void(ReplaceStage)> hook;
    return hook;
}

void ReachStage(ReplaceStage stage)
{
    // The hook is copied under the lock and called after the lock is released. A hook that calls
    // SetReplaceStageHook therefore does not deadlock on the non-recursive mutex, and a concurrent
    // replacement cannot destroy the function while it runs.
    std::function<void(ReplaceStage)> hook;
    {
        std::lock_guard lock(HookMutex());
        hook = StageHook();
    }
    if (hook)
        hook(stage);
}

// A text for the user about a file that is not a regular one.
const char* NotRegularReason(mode_t mode)
{
    // Only the directory case uses the C library's text; the other reasons are literals that
    // NotRegularError passes through Cp.
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "это канал (FIFO), а не файл";
    if (S_ISSOCK(mode))
        return "это сокет, а не файл";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "это устройство, а не файл";
    return "это не обычный файл";
}

std::string NotRegularError(const char* what, const std::string& path, mode_t mode)
{
    const char* reason = NotRegularReason(mode);
    std::string text = Cp(what) + " \"" + SystemTextToCp1251(path) + "\": ";
    // The strerror text is ASCII already, as SystemError notes, so it is appended unconverted; the
    // literal reasons go through Cp.
    text += S_ISDIR(mode) ? std::string(reason) : Cp(reason);
    return text;
}

// Flushes the folder itself, so that a link, rename or unlink done in it survives a crash; if the
// folder cannot be opened, the flush is skipped without an error.
void SyncDirectory(const std::string& dir)
{
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string RandomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] {};
    // If getrandom fails or returns fewer than six bytes, the bytes come instead from a value
    // mixed from the pid, a per-process counter and the time, each byte taken 5 bits further
    // along.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned> counter {0};
        const unsigned v = static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u
                           + static_cast<unsigned>(::time(nullptr));
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(v >> (i * 5));
    }
    std::string s;
    for (unsigned char b : bytes)
        s += letters[b % (sizeof letters - 1)];
    return s;
}

std::string HiddenTempName(const std::string& finalPath)
{
    const std::string dir = DirectoryOf(finalPath);
    // "/home/u/a.cvb" gives "/home/u/.a.cvb.XXXXXX"; a bare "a.cvb" gives ".a.cvb.XXXXXX" with no
    // "./" in front, while "./a.cvb" keeps "./".
    return (dir == "." && finalPath.find('/') == std::string::npos ? std::string() : dir + "/") + "."
           + FileNameOf(finalPath) + "." + RandomSuffix();
}

bool IsTempSuffix(std::string_view s)
{
    // Matches only the shape RandomSuffix produces, six ASCII letters or digits, so that
    // RemoveStaleTemporaries passes over other files that merely share the prefix.
    if (s.size() != 6)
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// The file a path finally names: symbolic links at the last part are
// followed, also when their target does not exist yet (it is created).
bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error)
{
    std::string p = path;
    // At most 40 links are followed in a row; a longer chain fails with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // Stops at the first path that is not a link, including one lstat cannot read, so a
        // dangling link resolves to its missing target, which the save then creates.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = p;
            return true;
        }
        // For a link, lstat's st_size is the length of its target; when it reports 0, a 255-byte
        // buffer is used instead.
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            error = SystemError("Не удалось прочитать ссылку", p, errno);
            return false;
        }
        std::string target(buffer.data(), static_cast<size_t>(std::min<ssize_t>(n, ssize_t(buffer.size()))));
        if (target.empty()) {
            error = SystemError("Не удалось прочитать ссылку", p, ENOENT);
            return false;
        }
        // A relative target is joined to the link's own folder: "dir/l" pointing to "b" becomes
        // "dir/b". A link path without a slash keeps the target relative to the current folder.
        if (target[0] != '/') {
            const auto slash = p.find_last_of('/');
            if (slash != std::string::npos)
                target = p.substr(0, slash + 1) + target;
        }
        p = target;
    }
    error = SystemError("Не удалось сохранить файл", path, ELOOP);
    return false;
}

// May this user write the existing file? Root may write anything, so for
// root a file without any write permission counts as read-only, as it
// does in a text editor.
bool MayWrite(const std::string& path, const struct stat& st)
{
    // AT_EACCESS checks with the effective user and group, the ones open() would use.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    // For root, 0444 counts as read-only while 0644 or 0400|0200 counts as writable.
    if (::geteuid() == 0 && (st.st_mode & 0222) == 0)
        return false;
    return true;
}

// Writes from offset 0 whatever the descriptor's position, each pass continuing at the offset
// reached so far; EINTR retries, and any other error returns false with errno set.
bool PwriteAll(int fd, const char* data, size_t size)
{
    off_t offset = 0;
    while (size) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

// Gives the text "what \"path\": reason", with what converted by Cp and path by
// SystemTextToCp1251.
std::string SystemError(const char* what, const std::string& path, int err)
{
    std::string text = Cp(what);
    text += " \"";
    text += SystemTextToCp1251(path);
    text += "\": ";
    // The C library's texts are ASCII in the C locale, which is what we run.
    text += std::strerror(err);
    return text;
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at index 0 keeps the root: "/x" gives "/", "a/b/c" gives "a/b". Only '/' counts
    // here, unlike in FileNameOf.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Loops over short writes at the descriptor's current position; EINTR retries without advancing.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

long ReadSome(int fd, char* data, size_t size)
{
    while (true) {
        const ssize_t n = ::read(fd, data, size);
        // Only EINTR repeats the read; a short read, 0 at the end of the file or any other error
        // is returned at once.
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

std::string FileNameOf(const std::string& path)
{
    // Splits at the last '/' or '\\', so "a\\b.cvb" gives "b.cvb" here while DirectoryOf sees no
    // folder in it.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NumberedName(const std::string& path, int number)
{
    if (number <= 1)
        return path;
    const auto slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    // A dot counts as the extension only inside the last part and after its first character.
    // ".hidden" numbered 3 gives ".hidden-3", "dir.v/file" gives "dir.v/file-3" and "a.tar.gz"
    // gives "a.tar-3.gz".
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

bool ReadStart(const std::string& path, size_t limit, std::string& data, std::string& error)
{
    // Opened without blocking: opening a FIFO for reading would otherwise
    // wait for a writer that may never come. Only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("Не удалось открыть файл", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        error = SystemError("Не удалось прочитать файл", path, err);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = NotRegularError("Не удалось прочитать файл", path, st.st_mode);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    data.clear();
    // The first size comes from fstat, capped at limit; with a limit of 100 and a 300-byte file,
    // one read fills 100 bytes, done reaches limit and the loop ends.
    data.resize(std::min(static_cast<size_t>(st.st_size), limit));
    size_t done = 0;
    while (done < limit) {
        // A file whose stat size is 0 but that still returns data is read in 64 KiB steps until
        // read returns 0 or limit is reached.
        if (done == data.size())
            data.resize(std::min(data.size() + 65536, limit)); // the file grew meanwhile
        const long n = ReadSome(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            error = SystemError("Не удалось прочитать файл", path, err);
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Trims to the bytes actually read, for a file that shrank after fstat.
    data.resize(done);
    ::close(fd);
    return true;
}

// A step that reports failure as false with the reason in `error`, as a
// FileResult.
template <class Step> FileResult Checked(Step&& step)
{
    std::string error;
    if (!step(error))
        return {FileStatus::Failed, std::move(error)};
    return {};
}
} // namespace

FileResult ReadWholeFile(const std::string& path, std::string& data)
{
    // SIZE_MAX as the limit means reading goes on until read returns 0.
    return ReadFileStart(path, SIZE_MAX, data);
}

FileResult ReadFileStart(const std::string& path, size_t limit, std::string& data)
{
    return Checked([&](std::string& error) { return ReadStart(path, limit, data, error); });
}

// ---- new files ---------------------------------------------------------------

void NewFile::UseUnnamedFiles(bool on)
{
    // Only files opened after the store are affected; an open NewFile keeps its kind.
    gUnnamedFiles.store(on);
}

NewFile::~NewFile()
{
    // An unnamed file vanishes when its descriptor closes; a hidden one is unlinked by Discard
    // while temp_ still holds its name.
    Discard();
}

FileResult NewFile::Open(const std::string& finalPath)
{
    return Checked([&](std::string& error) { return DoOpen(finalPath, error); });
}

bool NewFile::DoOpen(const std::string& finalPath, std::string& error)
{
    // Opening again drops whatever this object held before.
    Discard();
    final_ = finalPath;
    const std::string dir = DirectoryOf(finalPath);
    // A file without a name can only be given one through /proc.
    if (gUnnamedFiles.load() && ::access("/proc/self/fd", X_OK) == 0) {
        // O_TMPFILE on the folder creates an inode with no directory entry; if the file system
        // refuses it, the hidden-name path below is used.
        fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            unnamed_ = true;
            ::flock(fd_, LOCK_EX);
            return true;
        }
    }
    unnamed_ = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenTempName(finalPath);
        // O_EXCL with O_NOFOLLOW refuses an existing name, including a link planted there; EEXIST
        // tries another of up to 100 names, and any other error stops.
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (errno == EEXIST)
                continue;
            error = SystemError("Не удалось создать файл", finalPath, errno);
            return false;
        }
        ::flock(fd_, LOCK_EX);
        // A cleaner of stale temporaries may have taken this one between
        // its creation and the lock: then make another.
        struct stat mine {
        }, named {};
        // The open file must still be the inode at that name, compared by device and inode number.
        if (::fstat(fd_, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && mine.st_ino == named.st_ino
            && mine.st_dev == named.st_dev) {
            temp_ = name;
            return true;
        }
        ::close(fd_);
        fd_ = -1;
    }
    error = SystemError("Не удалось создать файл", finalPath, EEXIST);
    return false;
}

FileResult NewFile::Finish(mode_t mode)
{
    return Checked([&](std::string& error) { return DoFinish(mode, error); });
}

bool NewFile::DoFinish(mode_t mode, std::string& error)
{
    if (fd_ < 0) {
        error = SystemError("Не удалось записать файл", final_, EBADF);
        return false;
    }
    // mode & 07777 keeps permission, setuid, setgid and sticky bits and drops the type bits; fsync
    // puts the content on the disk before any name points at it.
    if (::fchmod(fd_, mode & 07777) != 0 || ::fsync(fd_) != 0) {
        error = SystemError("Не удалось записать файл", final_, errno);
        return false;
    }
    return true;
}

bool NewFile::PutName(const std::string& name, int& err)
{
    // linkat with AT_SYMLINK_FOLLOW through /proc gives the unnamed inode a name; unnamed_ stays
    // true and temp_ stays empty, so the file can be named again.
    if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        err = errno;
        return false;
    }
    // link then unlink moves the hidden name without ever replacing an existing file.
    if (::link(temp_.c_str(), name.c_str()) == 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return true;
    }
    err = errno;
    // A taken name is returned as EEXIST so that callers try the next name; renameat2 would refuse
    // it as well.
    if (err == EEXIST)
        return false;
    // File systems without hard links: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
        temp_.clear();
        return true;
    }
    err = errno;
    return false;
}

bool NewFile::LinkAs(const std::string& name, int& err)
{
    if (fd_ < 0) {
        err = EBADF;
        return false;
    }
    if (!unnamed_ && temp_.empty()) {
        err = EEXIST; // already published
        return false;
    }
    return PutName(name, err);
}

FileResult NewFile::PublishNew(std::string& finalName)
{
    return Checked([&](std::string& error) { return DoPublishNew(finalName, error); });
}

bool NewFile::DoPublishNew(std::string& finalName, std::string& error)
{
    // Tries final_, then final_-2 up to final_-9999; only EEXIST moves on, so "book.cvb" being
    // taken leads to "book-2.cvb".
    for (int number = 1; number < 10000; ++number) {
        const std::string name = NumberedName(final_, number);
        int err = 0;
        if (PutName(name, err)) {
            finalName = name;
            // Closing releases the lock, and the folder is synced so that the new name survives a
            // crash.
            Close();
            SyncDirectory(DirectoryOf(name));
            return true;
        }
        if (err != EEXIST) {
            error = SystemError("Не удалось создать файл", name, err);
            return false;
        }
    }
    error = SystemError("Не удалось создать файл", final_, EEXIST);
    return false;
}

FileResult NewFile::ReplaceTarget(const std::string& target)
{
    return Checked([&](std::string& error) { return DoReplaceTarget(target, error); });
}

bool NewFile::DoReplaceTarget(const std::string& target, std::string& error)
{
    if (fd_ < 0) {
        error = SystemError("Не удалось сохранить файл", target, EBADF);
        return false;
    }
    if (unnamed_) {
        // The file gets a hidden name just long enough for the rename.
        for (int attempt = 0; attempt < 100 && temp_.empty(); ++attempt) {
            const std::string name = HiddenTempName(target);
            int err = 0;
            if (PutName(name, err)) {
                temp_ = name;
                unnamed_ = false;
            } else if (err != EEXIST) {
                error = SystemError("Не удалось сохранить файл", target, err);
                return false;
            }
        }
        if (temp_.empty()) {
            error = SystemError("Не удалось сохранить файл", target, EEXIST);
            return false;
        }
        ReachStage(ReplaceStage::Named);
    }
    // The hidden name lies in the target's folder, so rename stays on one file system and swaps
    // the content in one step.
    if (::rename(temp_.c_str(), target.c_str()) != 0) {
        error = SystemError("Не удалось сохранить файл", target, errno);
        return false;
    }
    temp_.clear();
    Close();
    SyncDirectory(DirectoryOf(target));
    return true;
}

void NewFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_); // also releases the lock
    fd_ = -1;
    // temp_ is left alone here; only Discard and successful publishing clear it.
    unnamed_ = false;
}

void NewFile::Discard()
{
    // The name is unlinked before the descriptor closes, so the lock is held until the hidden name
    // is gone.
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    Close();
}

// ---- stale temporaries -------------------------------------------------------

size_t RemoveStaleTemporaries(const std::string& path)
{
    const std::string dir = DirectoryOf(path);
    const std::string prefix = "." + FileNameOf(path) + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    const int dfd = ::dirfd(d);
    size_t removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        // Only names exactly "." + NAME + "." plus six letters or digits qualify; recovery copies
        // ".NAME.copy-XXXXXX" never match.
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix
            || !IsTempSuffix(name.substr(prefix.size())))
            continue;
        // O_NONBLOCK keeps a FIFO with a matching name from hanging the open, and O_NOFOLLOW skips
        // links.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat mine {
        }, named {};
        // A writer that is alive holds the lock on its temporary.
        if (::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == mine.st_ino
            && named.st_dev == mine.st_dev && ::unlinkat(dfd, e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

// ---- replacing a file --------------------------------------------------------

void SetReplaceStageHook(std::function<void(ReplaceStage)> hook)
{
    // Taken so that ReachStage never copies a hook while it is being replaced.
    std::lock_guard lock(HookMutex());
    StageHook() = std::move(hook);
}

namespace {

// Writes the new content into the existing file itself. The content is
// already complete beside it in `file`, which gets a visible recovery name
// first, so that a failure part way leaves the new book on the disk.
bool WriteInPlace(NewFile& file, const std::string& target, const struct stat& old, const std::string& data,
                  std::string& error)
{
    const std::string dir = DirectoryOf(target);
    std::string copy;
    // Recovery names ".NAME.copy-XXXXXX" are tried up to 100 times; LinkAs leaves the file open
    // and refuses a taken name with EEXIST.
    for (int attempt = 0; attempt < 100 && copy.empty(); ++attempt) {
        const std::string name = (dir == "." && target.find('/') == std::string::npos ? std::string() : dir + "/") + "."
                                 + FileNameOf(target) + ".copy-" + RandomSuffix();
        int err = 0;
        if (file.LinkAs(name, err))
            copy = name;
        else if (err != EEXIST) {
            error = SystemError("Не удалось сохранить файл", target, err);
            return false;
        }
    }
    if (copy.empty()) {
        error = SystemError("Не удалось сохранить файл", target, EEXIST);
        return false;
    }
    // The folder is synced so that the recovery copy survives a crash before the old file is
    // touched.
    SyncDirectory(dir);
    file.Discard(); // the content stays under the recovery name

    // Used on every exit except a failed write, after which the copy is the only complete content.
    auto dropCopy = [&] {
        ::unlink(copy.c_str());
        SyncDirectory(dir);
    };
    // O_NOFOLLOW and O_NONBLOCK refuse a link or a FIFO that appeared at the target since the
    // check in Replace.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("Не удалось открыть файл", target, errno);
        dropCopy();
        return false;
    }
    struct stat now {};
    // If the target is no longer the inode Replace checked, nothing is written and EAGAIN is
    // reported.
    if (::fstat(fd, &now) != 0 || now.st_ino != old.st_ino || now.st_dev != old.st_dev || !S_ISREG(now.st_mode)) {
        ::close(fd);
        error = SystemError("Не удалось сохранить файл", target, EAGAIN);
        dropCopy();
        return false;
    }
    // Room for the new content first, so that a full disk stops us before
    // anything of the old content is overwritten.
    if (data.size() > static_cast<size_t>(now.st_size)) {
        // FALLOC_FL_KEEP_SIZE reserves blocks without changing the visible size. Only a lack of
        // space stops the save; other errors, such as a file system without fallocate, let the
        // write go on.
        const int rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size()));
        if (rc != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            const int err = errno;
            ::close(fd);
            error = SystemError("Не удалось записать файл", target, err);
            dropCopy();
            return false;
        }
    }
    // pwrite starts at offset 0 and ftruncate cuts any old tail: a 500-byte file given 300 bytes
    // loses bytes 300 to 499.
    if (!PwriteAll(fd, data.data(), data.size()) || ::ftruncate(fd, static_cast<off_t>(data.size())) != 0
        || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        error = SystemError("Не удалось записать файл", target, err) + Cp(". Файл мог быть записан не полностью; ")
                + Cp("новое содержимое сохранено в файле \"") + SystemTextToCp1251(copy) + "\"";
        return false;
    }
    ::close(fd);
    dropCopy();
    return true;
}

} // namespace

namespace {

bool Replace(const std::string& path, const std::string& data, std::string& error, ReplaceInfo* info, bool removeStale)
{
    ReplaceInfo local;
    // info may be null; the result is then kept in a local that the caller never sees.
    ReplaceInfo& out = info ? *info : local;
    out = {};
    auto fail = [&](WriteFailure why) {
        out.failure = why;
        return false;
    };

    std::string target;
    if (!ResolveLinks(path, target, error))
        return fail(WriteFailure::Other);
    out.target = target;

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) {
            error = NotRegularError("Не удалось сохранить файл", target, old.st_mode);
            return fail(WriteFailure::NotRegular);
        }
        if (!MayWrite(target, old)) {
            error = Cp("Файл \"") + SystemTextToCp1251(target)
                    + Cp("\" доступен только для чтения: нет прав на запись в него. Файл не изменён.");
            return fail(WriteFailure::ReadOnly);
        }
    }
    // Runs before this save creates its own temporary, so staleRemoved counts only files left by
    // others.
    if (removeStale)
        out.staleRemoved = RemoveStaleTemporaries(target);

    NewFile file;
    if (const auto opened = file.Open(target); !opened) {
        error = opened.message();
        return fail(WriteFailure::Other);
    }
    const int fd = file.fd();

    // The new file takes the old one's owner, group and mode; a new file
    // gets the usual mode for the user's umask.
    mode_t mode = 0;
    bool inPlace = false;
    if (exists) {
        mode = old.st_mode & 07777;
        struct stat mine {};
        // fchown is tried only when the new file's owner or group differs; if it fails, as for a
        // user outside the old group, the save switches to in place.
        if (::fstat(fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)
            && ::fchown(fd, old.st_uid, old.st_gid) != 0)
            inPlace = true; // a new file would change hands: keep the old one
        // A rename would leave the other hard links on the old content.
        if (old.st_nlink > 1)
            inPlace = true; // every name of the file must see the new book
    } else {
        // umask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    if (!WriteAll(fd, data.data(), data.size())) {
        error = SystemError("Не удалось записать файл", target, errno);
        return fail(WriteFailure::Other);
    }
    if (const auto finished = file.Finish(mode); !finished) {
        error = finished.message();
        return fail(WriteFailure::Other);
    }
    ReachStage(ReplaceStage::Written);

    // The temporary is still written and flushed first, so the complete content is on the disk
    // before the old file changes.
    if (inPlace) {
        out.inPlace = true;
        if (!WriteInPlace(file, target, old, data, error))
            return fail(WriteFailure::Other);
        return true;
    }
    if (const auto replaced = file.ReplaceTarget(target); !replaced) {
        error = replaced.message();
        return fail(WriteFailure::Other);
    }
    return true;
}

} // namespace

FileResult ReplaceFile(const std::string& path, const std::string& data, ReplaceInfo* info, bool removeStale)
{
    ReplaceInfo local;
    ReplaceInfo& out = info ? *info : local;
    std::string error;
    // out is passed on, so a caller's info gets the target, the in-place flag and the failure
    // kind.
    if (Replace(path, data, error, &out, removeStale))
        return {};
    // ReadOnly and NotRegular keep their own status; every other failure becomes Failed.
    switch (out.failure) {
    case WriteFailure::ReadOnly: return {FileStatus::ReadOnly, std::move(error)};
    case WriteFailure::NotRegular: return {FileStatus::NotRegular, std::move(error)};
    default: return {FileStatus::Failed, std::move(error)};
    }
}

} // namespace corvane::platform
