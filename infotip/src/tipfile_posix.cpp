// File access for the tip on POSIX systems.
#include "tiptext.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glintro {
namespace {

// Reads from the descriptor's current offset. It does not close the descriptor; the Fd wrapper in
// TipForFile does that.
class FdSource final : public ByteSource {
public:
    FdSource(int fd, std::uint64_t length) : ByteSource(length), fd_(fd) {}

protected:
    bool ReadRaw(void* dst, std::size_t n) override
    {
        auto* p = static_cast<char*>(dst);
        // Loops because read may return fewer bytes than asked. A call interrupted by a signal is
        // retried; an error or end of file (0) gives false, and Read then treats the source as
        // exhausted.
        while (n > 0) {
            const ssize_t got = ::read(fd_, p, n);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
};

// Closes the descriptor on every return from TipForFile. Copying is deleted so that it is closed
// only once.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> TipForFile(const char* path)
{
    // O_NONBLOCK keeps a FIFO that nobody writes to from blocking the open.
    Fd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    // Directories, FIFOs and devices are refused with errno set, so main's strerror message names
    // a reason.
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }

    std::tm tm {};
    const std::time_t mtime = st.st_mtime;
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
    if (::gmtime_r(&mtime, &tm) == nullptr)
        return std::nullopt;
    UtcStamp stamp;
    stamp.year = tm.tm_year + 1900;
    stamp.month = tm.tm_mon + 1;
    stamp.day = tm.tm_mday;
    stamp.hour = tm.tm_hour;
    stamp.minute = tm.tm_min;

    const auto length = static_cast<std::uint64_t>(st.st_size);
    FdSource source(fd.get(), length);
    // False, because on POSIX only '/' separates path components.
    return BuildTip(HasBookExtension(path, false), length, stamp, source);
}

} // namespace glintro
