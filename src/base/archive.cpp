/*
 * Writes and reads the document's binary fields, all little-endian: 16- and 32-bit integers, a
 * 16-byte time of eight 16-bit fields and length-prefixed text. ArchiveWriter appends to its out_
 * string. ArchiveReader walks a buffer through data_, size_ and pos_, checks each read with Need
 * and throws ArchiveError as Truncated or Corrupt. Text lengths use a prefix that grows with the
 * length and that Length reads back. A 0xFFFE word there marks UTF-16 text, which the reader turns
 * into Windows-1251.
 */
#include "base/archive.h"

#include "base/text.h"

#include <cstring>

namespace corvane {

void ArchiveWriter::U16(uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out_.append(b, 2);
}

void ArchiveWriter::U32(uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out_.append(b, 4);
}

void ArchiveWriter::Time(const SystemTime& t)
{
    char b[16];
    // The field order is the stored order; the reader's Time must read the fields back in the same
    // sequence.
    const uint16_t f[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
    for (int i = 0; i < 8; ++i) {
        b[2 * i] = static_cast<char>(f[i] & 0xFF);
        b[2 * i + 1] = static_cast<char>(f[i] >> 8);
    }
    out_.append(b, 16);
}

void ArchiveWriter::Text(std::string_view text)
{
    const uint64_t n = text.size();
    // The prefix grows with the length: 300 bytes are written as 0xFF, then 0x2C 0x01, then the
    // text. The words 0xFFFE and 0xFFFF stay free as markers, so those lengths take the 32-bit
    // form.
    if (n < 255) {
        out_ += static_cast<char>(n);
    } else if (n < 0xFFFE) {
        out_ += '\xFF';
        U16(static_cast<uint16_t>(n));
    } else if (n < 0xFFFFFFFFull) {
        out_ += '\xFF';
        U16(0xFFFF);
        U32(static_cast<uint32_t>(n));
    } else {
        out_ += '\xFF';
        U16(0xFFFF);
        U32(0xFFFFFFFF);
        U32(static_cast<uint32_t>(n));
        U32(static_cast<uint32_t>(n >> 32));
    }
    out_.append(text);
}

void ArchiveReader::Need(size_t n) const
{
    // Subtracting on the right avoids overflow in pos_ + n. pos_ stays within size_ because each
    // advance is checked first.
    if (n > size_ - pos_)
        throw ArchiveError(ArchiveError::Truncated, "unexpected end of file");
}

void ArchiveReader::Skip(size_t n)
{
    Need(n);
    pos_ += n;
}

uint16_t ArchiveReader::U16()
{
    Need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
    pos_ += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ArchiveReader::U32()
{
    Need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
    pos_ += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

SystemTime ArchiveReader::Time()
{
    // One check covers all sixteen bytes, so a short buffer throws before any field is taken.
    Need(16);
    SystemTime t;
    t.year = U16();
    t.month = U16();
    t.dayOfWeek = U16();
    t.day = U16();
    t.hour = U16();
    t.minute = U16();
    t.second = U16();
    t.milliseconds = U16();
    return t;
}

uint64_t ArchiveReader::Length(bool& utf16)
{
    Need(1);
    const auto b = static_cast<unsigned char>(data_[pos_++]);
    if (b < 0xFF)
        return b;
    const uint16_t w = U16();
    // 0xFFFE switches the text to UTF-16 and is followed by a fresh length prefix. A second 0xFFFE
    // in the same text is Corrupt.
    if (w == 0xFFFE) {
        if (utf16)
            throw ArchiveError(ArchiveError::Corrupt, "bad text length");
        utf16 = true;
        return Length(utf16);
    }
    // 0xFFFF means a 32-bit length follows, and 0xFFFFFFFF there means a 64-bit one in two halves,
    // low half first.
    if (w < 0xFFFF)
        return w;
    const uint32_t d = U32();
    if (d < 0xFFFFFFFF)
        return d;
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return lo | (hi << 32);
}

std::string ArchiveReader::Text()
{
    bool utf16 = false;
    const uint64_t n = Length(utf16);
    // Check against what remains before allocating anything.
    const uint64_t bytes = utf16 ? n * 2 : n;
    // The halving check keeps n * 2 from wrapping before it is compared with what remains.
    if ((utf16 && n > (UINT64_MAX / 2)) || bytes > Remaining())
        throw ArchiveError(ArchiveError::Truncated, "text runs past the end of file");
    const char* p = data_ + pos_;
    pos_ += static_cast<size_t>(bytes);
    if (!utf16)
        return std::string(p, static_cast<size_t>(n));
    // Each character is two bytes, low byte first, as U16 reads them.
    std::u16string wide(static_cast<size_t>(n), u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(p[2 * i])
                                        | (static_cast<unsigned char>(p[2 * i + 1]) << 8));
    return Utf16ToCp1251(wide);
}

std::string_view ArchiveReader::PeekMarker(size_t n) const
{
    size_t k = 0;
    // Stops at n bytes, at the buffer's end or at a line break, so the view never spans CR or LF.
    while (k < n && pos_ + k < size_ && data_[pos_ + k] != '\r' && data_[pos_ + k] != '\n')
        ++k;
    return std::string_view(data_ + pos_, k);
}

bool ArchiveReader::TakeMarker(std::string_view marker)
{
    const std::string_view seen = PeekMarker(marker.size());
    // The match ignores case. pos_ moves only on a match, so a failed TakeMarker consumes nothing.
    if (!EqualsNoCase(seen, marker))
        return false;
    pos_ += marker.size();
    return true;
}

} // namespace corvane
