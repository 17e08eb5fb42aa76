// File access for the tip on Windows.  The path stays UTF-16 all the way to
// CreateFileW, so names outside the system's code page work.
#include "tiptext.h"

#include <windows.h>

namespace glintro {
namespace {

// Reads from the handle's current position. Each ReadFile call asks for at most 0x100000 bytes, so
// the count fits the DWORD that ReadFile takes while n is a size_t.
class HandleSource final : public ByteSource {
public:
    HandleSource(HANDLE file, std::uint64_t length) : ByteSource(length), file_(file) {}

protected:
    bool ReadRaw(void* dst, std::size_t n) override
    {
        auto* p = static_cast<char*>(dst);
        while (n > 0) {
            const DWORD chunk = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
            DWORD got = 0;
            // A read of 0 bytes means the file ended before n bytes arrived; it is treated like a
            // failure.
            if (!::ReadFile(file_, p, chunk, &got, nullptr) || got == 0)
                return false;
            p += got;
            n -= got;
        }
        return true;
    }

private:
    HANDLE file_;
};

// Owns the handle and closes it on every return from TipForFile, unless CreateFileW gave
// INVALID_HANDLE_VALUE. Copying is deleted so it is closed once.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

} // namespace

std::optional<std::string> TipForFile(const wchar_t* path)
{
    // FILE_SHARE_READ lets other processes read the file while it is open, but not write it.
    Handle file(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;

    LARGE_INTEGER size {};
    FILETIME written {};
    SYSTEMTIME utc {};
    // A negative size is refused before the cast to uint64_t. GetFileTime reports UTC, so
    // FileTimeToSystemTime yields UTC calendar fields.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0
        || !::GetFileTime(file.get(), nullptr, nullptr, &written) || !::FileTimeToSystemTime(&written, &utc)) {
        return std::nullopt;
    }
    UtcStamp stamp;
    stamp.year = utc.wYear;
    stamp.month = utc.wMonth;
    stamp.day = utc.wDay;
    stamp.hour = utc.wHour;
    stamp.minute = utc.wMinute;

    const auto length = static_cast<std::uint64_t>(size.QuadPart);
    HandleSource source(file.get(), length);
    // True, because Windows paths may separate components with '\\' as well as '/'.
    return BuildTip(HasBookExtension(path, true), length, stamp, source);
}

} // namespace glintro
