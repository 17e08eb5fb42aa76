// Byte streams of the book file: little-endian integers, time stamps and
// length-prefixed texts. The writer appends to a memory buffer; the reader
// works over a memory range and never reads past its end.
#pragma once

#include "base/timestamp.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

// Thrown by ArchiveReader when the data ends early or holds something that
// cannot be; caught by the book loader and turned into an error result.
class ArchiveError : public std::runtime_error {
public:
    enum Kind { Truncated, Corrupt };
    ArchiveError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class ArchiveWriter {
public:
    explicit ArchiveWriter(std::string& out) : out_(out) {}
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Time(const SystemTime& t);
    void Text(std::string_view text); // length prefix + bytes
    void Raw(std::string_view bytes) { out_.append(bytes); }
    size_t Size() const { return out_.size(); }
    std::string& Buffer() { return out_; }

private:
    std::string& out_;
};

class ArchiveReader {
public:
    ArchiveReader(const char* data, size_t size) : data_(data), size_(size) {}
    explicit ArchiveReader(std::string_view data) : ArchiveReader(data.data(), data.size()) {}

    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    SystemTime Time();
    // A length-prefixed text in any prefix form, also the UTF-16 form
    // (converted to Windows-1251).
    std::string Text();
    // Reads up to n bytes for a block marker: stops early at CR, LF or the
    // end of the data. Does not move the position.
    std::string_view PeekMarker(size_t n) const;
    // Consumes the marker when it matches (letter case ignored).
    bool TakeMarker(std::string_view marker);
    void Skip(size_t n);

    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }

private:
    void Need(size_t n) const;
    uint64_t Length(bool& utf16);
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace corvane
