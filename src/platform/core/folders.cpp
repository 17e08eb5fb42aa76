/*
 * Gives the core plain file-system access on a POSIX system: single calls on paths, a file opened
 * read-only, and a folder held open by descriptor. OpenFolder walks a tree by names relative to
 * its own descriptor, so OpenChild, List and OpenFile act on the folder that was opened even if
 * its path changes meanwhile. OpenFolder is a friend of InputFile and puts the new descriptor
 * straight into InputFile::fd_. Both classes hold at most one descriptor and close it when
 * reopened or destroyed.
 */
#include "platform/core/folders.h"

#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane::platform {

// stat follows links, so a link to a folder counts as a folder here.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow the final link, so a dangling link still counts as taken.
bool NameTaken(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

SystemResult MakeDirectory(const std::string& path)
{
    // The process umask is applied to 0700 as well, so it can only narrow the mode.
    if (::mkdir(path.c_str(), 0700) == 0)
        return {};
    return {errno};
}

bool RemoveDirectory(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

// umask can only be read by setting it, so it is set to 0 and then put back at once. With a mask
// of 022 the result is 0666 & ~022 = 0644.
mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Any descriptor already held is closed first, so one InputFile can be reused for file after file.
// O_NONBLOCK keeps open from waiting on a FIFO with no writer.
SystemResult InputFile::Open(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return {errno};
    return {};
}

SystemResult InputFile::Stat(FileInfo& info) const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return {errno};
    info.regular = S_ISREG(st.st_mode);
    info.mode = st.st_mode & 0777;
    info.size = static_cast<uint64_t>(st.st_size);
    info.modified = st.st_mtime;
    info.accessed = st.st_atime;
    info.accessedExact = st.st_atim;
    info.modifiedExact = st.st_mtim;
    // Creation time falls back to the modification time and is replaced only when statx reports a
    // birth time in its mask.
    info.created = st.st_mtime;
#ifdef STATX_BTIME
    struct statx sx {};
    if (::statx(fd_, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        info.created = sx.stx_btime.tv_sec;
#endif
    return {};
}

long InputFile::Read(char* data, size_t size) const
{
    return ReadSome(fd_, data, size);
}

// Errors are ignored: if fstat fails nothing is changed, and a futimens failure is not reported.
void InputFile::CopyTimesTo(int fd) const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
}

OpenFolder::~OpenFolder()
{
    Close();
}

// The moved-from object is left at -1, so only one of the two destructors closes the descriptor.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OpenFolder::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

OpenFolder OpenFolder::Open(const std::string& path)
{
    OpenFolder f;
    f.fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return f;
}

// A closed folder yields a closed child. O_NOFOLLOW makes openat fail on a link, and O_DIRECTORY
// makes it fail on anything that is not a folder; either way IsOpen() is false.
OpenFolder OpenFolder::OpenChild(const std::string& name) const
{
    OpenFolder f;
    if (fd_ >= 0)
        f.fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return f;
}

// Entries are appended to what the vector already holds.
bool OpenFolder::List(std::vector<FolderEntry>& entries) const
{
    if (fd_ < 0)
        return false;
    // closedir also closes the descriptor given to fdopendir, so a duplicate is handed over and
    // fd_ stays open.
    const int listFd = ::dup(fd_);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    while (true) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d)
            break;
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        FolderEntry e;
        e.name = n;
        unsigned char type = d->d_type;
        // When the file system reports no type, fstatat without following links decides. A link
        // then counts as a regular entry, and if fstatat fails the type stays unknown, so
        // directory is false.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd_, n, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        e.directory = type == DT_DIR;
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

// The name is resolved relative to this folder. Any descriptor already in file is closed first, as
// in InputFile::Open.
SystemResult OpenFolder::OpenFile(const std::string& name, InputFile& file) const
{
    if (file.fd_ >= 0)
        ::close(file.fd_);
    file.fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd_ < 0)
        return {errno};
    return {};
}

} // namespace corvane::platform
