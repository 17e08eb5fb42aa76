#include "platform/core/files.h"

#include "book/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane::platform {
namespace {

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

// A folder, a device, a pipe or a socket where a file is to be read.
std::string NotAFileError(const std::string& path, mode_t mode)
{
    if (S_ISDIR(mode))
        return SystemError("Не удалось прочитать файл", path, EISDIR);
    const char* what = S_ISCHR(mode) || S_ISBLK(mode) ? "это устройство, а не файл"
        : S_ISFIFO(mode)                               ? "это канал, а не файл"
        : S_ISSOCK(mode)                               ? "это сокет, а не файл"
                                                       : "это не обычный файл";
    return Cp("Не удалось прочитать файл \"") + SystemTextToCp1251(path) + "\": " + Cp(what);
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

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
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error)
{
    return ReadFileStart(path, SIZE_MAX, data, error);
}

bool ReadFileStart(const std::string& path, size_t limit, std::string& data, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        error = NotAFileError(path, st.st_mode);
        return false;
    }
    data.clear();
    data.resize(std::min(static_cast<size_t>(st.st_size), limit));
    size_t done = 0;
    while (done < limit) {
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
    data.resize(done);
    ::close(fd);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& data, std::string& error)
{
    const std::string dir = DirectoryOf(path);
    std::string tmpl = dir + "/." + FileNameOf(path) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = SystemError("Не удалось создать файл", path, errno);
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        error = SystemError(what, path, err);
        return false;
    };
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones for the user's umask.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (!WriteAll(fd, data.data(), data.size()))
        return fail("Не удалось записать файл", errno);
    if (::fsync(fd) != 0)
        return fail("Не удалось записать файл", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        error = SystemError("Не удалось записать файл", path, err);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        error = SystemError("Не удалось сохранить файл", path, err);
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace corvane::platform
