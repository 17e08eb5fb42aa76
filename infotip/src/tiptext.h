// Glintro: the info tip text of a book file.
//
// The text is built in Windows-1251, the encoding of the book files, and is
// converted by the caller (UTF-16 for the shell extension, UTF-8 for the
// Linux command).  Nothing here depends on the platform; the file access
// lives in tipfile_posix.cpp and tipfile_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glintro {

// Calendar fields of a file's last-write time, in UTC.
struct UtcStamp {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

// Sequential reader over the first bytes of a file whose length is known.
// Read() never goes past that length, so a length prefix read from the
// file can be checked against Left() before anything is allocated for it.
class ByteSource {
public:
    explicit ByteSource(std::uint64_t length) : left_(length) {}
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Reads exactly n bytes; false when the file ends first or reading fails.
    bool Read(void* dst, std::size_t n);
    std::uint64_t Left() const { return left_; }

protected:
    virtual bool ReadRaw(void* dst, std::size_t n) = 0;

private:
    std::uint64_t left_;
};

// A ByteSource over bytes in memory (the length is the size of the bytes).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : ByteSource(bytes.size()), bytes_(bytes) {}

protected:
    bool ReadRaw(void* dst, std::size_t n) override;

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The leading fields of a book header that the tip shows.  Texts are
// Windows-1251.
struct HeaderFields {
    std::uint16_t version = 0;
    std::string author;
    std::string company;
    std::string comment;
};

// Reads signature, version, author, company and comment from the start of
// a book.  nullopt when the data ends before the comment is complete or a
// length prefix is impossible for the bytes that are left.
std::optional<HeaderFields> ReadHeaderFields(ByteSource& src);

// Reads one length-prefixed text (Windows-1251, or UTF-16 behind the
// 0xFF 0xFFFE marker, which is converted to Windows-1251).
std::optional<std::string> ReadText(ByteSource& src);

// True when the last component of the path has the extension "cvb", in
// any letter case.  '\\' separates components too when backslashIsSeparator
// is set (Windows paths).
bool HasBookExtension(std::string_view path, bool backslashIsSeparator);
bool HasBookExtension(std::wstring_view path, bool backslashIsSeparator);

// The whole tip for a file with the given length and last-write time.
// isBook: whether the file name has the book extension; header: the file's
// bytes from its start (only read for books of 66 bytes or more).
std::string BuildTip(bool isBook, std::uint64_t length, const UtcStamp& modified, ByteSource& header);

// The size line's number: the value divided by unit, rounded to one decimal
// (ties to even, as the C library's "%.1f" does for the exact quotient),
// right-aligned in five columns.
std::string FormatSize(std::uint64_t length, std::uint64_t unit);

// Windows-1251 <-> Unicode.  Bytes below 0x80 are ASCII.  Code points with
// no Windows-1251 byte become '?'.
char32_t Cp1251ToCodePoint(unsigned char byte);
std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);

// Platform part: opens the file for reading (others may read, not write),
// takes its length and last-write time and builds the tip.  nullopt when the
// file cannot be opened.
#ifdef _WIN32
std::optional<std::string> TipForFile(const wchar_t* path);
#else
std::optional<std::string> TipForFile(const char* path);
#endif

} // namespace glintro
