/*
 * Writes a ZIP archive in one forward pass into a file that gets its name only at the end. Create
 * opens the file through NewFile. Each Add reads one source in chunks and writes a local header
 * with zero CRC and sizes, then the data (stored, or raw deflate), then a data descriptor with the
 * real values, and records an Entry. Close writes the central directory from the recorded entries,
 * then the end record, flushes and has NewFile publish the file. Put buffers bytes and advances
 * written_, which gives each entry's offset and the directory's. A failure after an entry began
 * goes through Fail and Abort, which sets fd_ to -1, so later calls return ZipBadCall.
 */
#include "exchange/zip.h"

#include "base/text.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

namespace corvane {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
// The Unix file type of a regular file, as archives store it.
constexpr uint32_t kUnixRegularFile = 0100000;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagMaximumCompression = 0x0002; // with method 8: the "-exx" option
constexpr uint16_t kFlagUtf8Name = 0x0800;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Level 8 is the one deflateInit2 is given below.
constexpr int kDeflateLevel = 8;
constexpr uint16_t kExtendedTimestampId = 0x5455; // "UT"
constexpr uint8_t kTimestampFlags = 0x07; // modification, access and creation times
// kChunk sizes the read and deflate output buffers; once buffer_ holds kBufferLimit bytes it is
// written out.
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kBufferLimit = 256 * 1024;
// Any size or offset at or above this cannot go into the 32-bit fields of an archive without
// ZIP64.
constexpr uint64_t kMax32 = 0xFFFFFFFFu;

// Attribute bits of the Windows file system, kept in the low byte.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrArchive = 0x20;

// ZIP fields are little-endian: Put16(0x1234) appends the bytes 34 12.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A time of the file system (seconds since 1970, UTC) in the DOS date and
// time fields. DOS dates cover 1980 to 2107; times outside are clamped.
void DosDateTime(int64_t t, uint16_t& date, uint16_t& time)
{
    std::tm tm {};
    const std::time_t tt = static_cast<std::time_t>(t);
    // tm_year counts from 1900, so 80 is 1980. A failed conversion or an earlier time gets the
    // earliest DOS date.
    if (!gmtime_r(&tt, &tm) || tm.tm_year < 80) {
        // The date packs year−1980 into bits 9–15, month into 5–8 and day into 0–4.
        date = (0 << 9) | (1 << 5) | 1; // 1 January 1980
        time = 0;
        return;
    }
    // Year 207 is 2107, where the 7-bit year field (127) ends.
    if (tm.tm_year > 207) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        // Seconds are stored halved, so 29 stands for 58 seconds.
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // For 13:45:31 the time is (13<<11)|(45<<5)|15, the odd second lost by halving.
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// Used for the 32-bit Unix times of the extended timestamp field.
int32_t Clamp32(int64_t t)
{
    if (t > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (t < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// Names of pure ASCII never get the UTF-8 flag.
bool HasNonAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return true;
    return false;
}

bool EndsWithNoCase(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && EqualsNoCase(std::string_view(s).substr(s.size() - n), suffix);
}

std::string BaseName(const std::string& path)
{
    // Only '/' counts as a separator; a path with backslashes alone is returned whole.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ZipResultText(int result)
{
    switch (result) {
    case ZipOk: return {};
    case ZipNoSource: return Cp("Не удалось открыть добавляемый файл");
    case ZipReadError: return Cp("Ошибка чтения добавляемого файла");
    case ZipWriteError: return Cp("Ошибка записи архива");
    case ZipDeflateError: return Cp("Ошибка сжатия данных");
    case ZipTooLarge: return Cp("Файл слишком велик для архива");
    // ZipBadCall and any code without its own case get this text.
    default: return Cp("Архив не открыт");
    }
}

bool ZipStoresUncompressed(const std::string& entryName)
{
    // Matching ignores case, so ".z" also counts, and "a.tar.gz" matches ".gz".
    static const char* const packed[] = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
    for (const char* suffix : packed)
        if (EndsWithNoCase(entryName, suffix))
            return true;
    return false;
}

ZipWriter::~ZipWriter()
{
    // After a successful Close fd_ is −1, so this removes only an unfinished archive.
    Abort();
}

ZipOutcome ZipWriter::Create(const std::string& path)
{
    // Calling Create on an open writer first discards the archive in progress.
    Abort();
    error_.clear();
    entries_.clear();
    buffer_.clear();
    written_ = 0;
    path_ = path;
    if (const auto opened = file_.Open(path); !opened) {
        error_ = opened.message();
        return {ZipWriteError, error_};
    }
    fd_ = file_.fd();
    buffer_.reserve(kBufferLimit + kChunk);
    return {};
}

void ZipWriter::Abort()
{
    // Abort does nothing when no archive is open, so repeated calls and the destructor after a
    // Fail are harmless.
    if (fd_ < 0)
        return;
    file_.Discard();
    fd_ = -1;
    buffer_.clear();
    entries_.clear();
}

int ZipWriter::Fail(int result, const std::string& what, int err)
{
    // An empty what takes the code's own text; a nonzero err appends the system's message for it.
    error_ = what.empty() ? ZipResultText(result) : what;
    if (err)
        error_ += std::string(": ") + std::strerror(err);
    Abort();
    return result;
}

bool ZipWriter::FlushBuffer()
{
    if (!platform::WriteAll(fd_, reinterpret_cast<const char*>(buffer_.data()), buffer_.size()))
        return false;
    buffer_.clear();
    return true;
}

bool ZipWriter::Put(const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), p, p + size);
    // written_ counts bytes when they are buffered, so it always equals their final position in
    // the file.
    written_ += size;
    // Writing out waits until the buffer reaches the limit; smaller amounts stay in memory until a
    // later Put or Finish.
    return buffer_.size() < kBufferLimit || FlushBuffer();
}

ZipOutcome ZipWriter::ResultOf(int result) const
{
    if (result == ZipOk)
        return {};
    return {static_cast<ZipResult>(result), error_};
}

ZipOutcome ZipWriter::Add(const std::string& entryName, const std::string& sourcePath)
{
    return ResultOf(AddEntry(entryName, sourcePath));
}

ZipOutcome ZipWriter::Close()
{
    return ResultOf(Finish());
}

int ZipWriter::AddEntry(const std::string& entryName, const std::string& sourcePath)
{
    // These checks come before anything is written, so they leave the archive as it was. The name
    // length must fit a 16-bit field.
    if (fd_ < 0 || entryName.empty() || entryName.size() > 0xFFFF) {
        error_ = ZipResultText(ZipBadCall);
        return ZipBadCall;
    }
    // The end record counts entries in 16 bits.
    if (entries_.size() >= 0xFFFF) {
        error_ = ZipResultText(ZipTooLarge);
        return ZipTooLarge;
    }

    // Failures before anything of the entry is written leave the archive
    // as it was.
    platform::InputFile in;
    if (const auto opened = in.Open(sourcePath); !opened) {
        error_ =
            ZipResultText(ZipNoSource) + " \"" + SystemTextToCp1251(sourcePath) + "\": " + std::strerror(opened.code());
        return ZipNoSource;
    }
    platform::FileInfo st;
    if (!in.Stat(st) || !st.regular) {
        error_ = ZipResultText(ZipNoSource) + " \"" + SystemTextToCp1251(sourcePath) + "\"";
        return ZipNoSource;
    }
    // written_ is checked too because the new entry's offset must fit 32 bits; this also makes the
    // cast to offset below exact.
    if (st.size >= kMax32 || written_ >= kMax32) {
        error_ = ZipResultText(ZipTooLarge);
        return ZipTooLarge;
    }

    Entry e;
    e.name = entryName;
    for (char& c : e.name)
        if (c == '\\')
            c = '/';
    e.method = ZipStoresUncompressed(e.name) ? kMethodStored : kMethodDeflated;
    e.flags = kFlagDataDescriptor;
    if (e.method == kMethodDeflated)
        e.flags |= kFlagMaximumCompression;
    // The UTF-8 flag is set only for names that are non-ASCII and valid UTF-8; other bytes are
    // stored without it.
    if (HasNonAscii(e.name) && IsValidUtf8(e.name))
        e.flags |= kFlagUtf8Name;
    DosDateTime(st.modified, e.dosDate, e.dosTime);
    e.mtime = Clamp32(st.modified);
    e.offset = static_cast<uint32_t>(written_);
    // The source counts as read-only when its owner write bit is clear.
    const bool readOnly = (st.mode & 0200) == 0;
    e.externalAttributes = kAttrArchive;
    if (readOnly)
        e.externalAttributes |= kAttrReadOnly;
    // rfind('.', 0) == 0 tests whether the base name starts with a dot; such files are marked
    // hidden.
    if (BaseName(sourcePath).rfind('.', 0) == 0)
        e.externalAttributes |= kAttrHidden;

    std::string header;
    Put32(header, kLocalHeaderSignature);
    Put16(header, kVersionNeeded);
    Put16(header, e.flags);
    Put16(header, e.method);
    Put16(header, e.dosTime);
    Put16(header, e.dosDate);
    // With kFlagDataDescriptor set, these stay zero and the real values follow the data.
    Put32(header, 0); // CRC-32 and sizes follow the data
    Put32(header, 0);
    Put32(header, 0);
    Put16(header, static_cast<uint16_t>(e.name.size()));
    // The extra field is a 4-byte header plus 13 bytes: the flag byte and three 4-byte times.
    Put16(header, 4 + 13);
    header += e.name;
    Put16(header, kExtendedTimestampId);
    Put16(header, 13);
    header += static_cast<char>(kTimestampFlags);
    Put32(header, static_cast<uint32_t>(e.mtime));
    Put32(header, static_cast<uint32_t>(Clamp32(st.accessed)));
    Put32(header, static_cast<uint32_t>(Clamp32(st.created)));
    // Even this first write failing ends the whole archive through Fail.
    if (!Put(header.data(), header.size()))
        return Fail(ZipWriteError, {}, errno);

    // From here on a failure leaves a broken entry: the archive goes.
    std::vector<unsigned char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    z_stream zs {};
    const bool deflating = e.method == kMethodDeflated;
    // Negative window bits give raw deflate without a zlib header or trailer, the form method 8
    // stores.
    if (deflating && deflateInit2(&zs, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Fail(ZipDeflateError, {});
    // ZGuard frees the deflate state on every return below, the Fail returns included.
    struct ZGuard {
        z_stream* zs;
        bool on;
        ~ZGuard()
        {
            if (on)
                deflateEnd(zs);
        }
    } zguard {&zs, deflating};

    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t size = 0;
    uint64_t compressed = 0;
    bool first = true;
    bool executable = false;
    for (bool end = false; !end;) {
        // A read of 0 bytes ends the loop, but that last pass still runs so that deflate can
        // finish its stream.
        const long n = in.Read(reinterpret_cast<char*>(input.data()), input.size());
        if (n < 0) {
            return Fail(ZipReadError, ZipResultText(ZipReadError) + " \"" + SystemTextToCp1251(sourcePath) + "\"",
                        errno);
        }
        end = n == 0;
        // first stays true until a read of at least two bytes; a file starting with "MZ" is marked
        // executable.
        if (first && n >= 2) {
            executable = input[0] == 'M' && input[1] == 'Z';
            first = false;
        }
        size += static_cast<uint64_t>(n);
        // The size is checked chunk by chunk, so an oversized source fails while it is still being
        // read.
        if (size >= kMax32)
            return Fail(ZipTooLarge, {});
        crc = crc32(crc, input.data(), static_cast<uInt>(n));
        if (!deflating) {
            if (n > 0 && !Put(input.data(), static_cast<size_t>(n)))
                return Fail(ZipWriteError, {}, errno);
            compressed += static_cast<uint64_t>(n);
            continue;
        }
        zs.next_in = input.data();
        zs.avail_in = static_cast<uInt>(n);
        // Z_FINISH is given only on the final empty read, when deflate writes its closing block.
        const int flush = end ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            zs.next_out = output.data();
            zs.avail_out = static_cast<uInt>(output.size());
            rc = deflate(&zs, flush);
            const size_t produced = output.size() - zs.avail_out;
            // Z_BUF_ERROR with no output while finishing means deflate can make no progress.
            if (rc == Z_STREAM_ERROR || (end && rc == Z_BUF_ERROR && produced == 0))
                return Fail(ZipDeflateError, {});
            if (produced && !Put(output.data(), produced))
                return Fail(ZipWriteError, {}, errno);
            compressed += produced;
        } while (zs.avail_out == 0 || (end && rc != Z_STREAM_END));
    }
    // written_ must also stay below the limit, because later offsets and the directory offset are
    // 32-bit.
    if (compressed >= kMax32 || written_ >= kMax32)
        return Fail(ZipTooLarge, {});
    e.crc = static_cast<uint32_t>(crc);
    e.size = static_cast<uint32_t>(size);
    e.compressedSize = static_cast<uint32_t>(compressed);
    // Unix permissions in the high word: a regular file, readable, writable
    // unless read-only, executable when it starts as a Windows program does.
    uint32_t mode = kUnixRegularFile | 0444;
    if (!readOnly)
        mode |= 0200;
    if (executable)
        mode |= 0111;
    // The Unix mode takes the high 16 bits; the Windows attributes stay in the low byte.
    e.externalAttributes |= mode << 16;

    std::string descriptor;
    Put32(descriptor, kDescriptorSignature);
    Put32(descriptor, e.crc);
    Put32(descriptor, e.compressedSize);
    Put32(descriptor, e.size);
    if (!Put(descriptor.data(), descriptor.size()))
        return Fail(ZipWriteError, {}, errno);
    // The entry is recorded only after its descriptor is buffered.
    entries_.push_back(std::move(e));
    return ZipOk;
}

int ZipWriter::Finish()
{
    if (fd_ < 0) {
        error_ = ZipResultText(ZipBadCall);
        return ZipBadCall;
    }
    // The central directory starts right after the last descriptor.
    const uint64_t directoryOffset = written_;
    std::string dir;
    for (const Entry& e : entries_) {
        dir.clear();
        Put32(dir, kCentralHeaderSignature);
        Put16(dir, kVersionMadeBy);
        Put16(dir, kVersionNeeded);
        Put16(dir, e.flags);
        Put16(dir, e.method);
        Put16(dir, e.dosTime);
        Put16(dir, e.dosDate);
        Put32(dir, e.crc);
        Put32(dir, e.compressedSize);
        Put32(dir, e.size);
        Put16(dir, static_cast<uint16_t>(e.name.size()));
        // The central extra field carries only the modification time: a 4-byte header plus 5
        // bytes.
        Put16(dir, 4 + 5);
        Put16(dir, 0); // comment
        Put16(dir, 0); // disk number
        Put16(dir, 0); // internal attributes
        Put32(dir, e.externalAttributes);
        Put32(dir, e.offset);
        dir += e.name;
        // The central copy of the time stamp field holds the modification
        // time only; its flags still tell what the local copy holds.
        Put16(dir, kExtendedTimestampId);
        Put16(dir, 5);
        dir += static_cast<char>(kTimestampFlags);
        Put32(dir, static_cast<uint32_t>(e.mtime));
        if (!Put(dir.data(), dir.size()))
            return Fail(ZipWriteError, {}, errno);
    }
    const uint64_t directorySize = written_ - directoryOffset;
    // Both the directory's offset and the end of the archive must fit the 32-bit fields of the end
    // record.
    if (directoryOffset >= kMax32 || written_ >= kMax32)
        return Fail(ZipTooLarge, {});
    std::string end;
    Put32(end, kEndSignature);
    Put16(end, 0); // this disk
    Put16(end, 0); // disk of the central directory
    // Entries on this disk and in all equal each other in a one-disk archive.
    Put16(end, static_cast<uint16_t>(entries_.size()));
    Put16(end, static_cast<uint16_t>(entries_.size()));
    Put32(end, static_cast<uint32_t>(directorySize));
    Put32(end, static_cast<uint32_t>(directoryOffset));
    Put16(end, 0); // comment
    // The final flush is forced even below the limit, so every byte is in the file before it is
    // finished.
    if (!Put(end.data(), end.size()) || !FlushBuffer())
        return Fail(ZipWriteError, {}, errno);
    mode_t mode = mode_;
    // −1 means SetMode was never called.
    if (mode == static_cast<mode_t>(-1)) {
        mode = platform::DefaultFileMode();
    }
    std::string name;
    // PublishNew runs only after Finish succeeded and fills name with the name the file got. A
    // failure in either step removes the archive.
    auto done = file_.Finish(mode);
    if (done)
        done = file_.PublishNew(name);
    if (!done) {
        error_ = ZipResultText(ZipWriteError) + ": " + done.message();
        Abort();
        return ZipWriteError;
    }
    // fd_ is cleared without Abort, so neither a later Abort nor the destructor touches the
    // published file.
    fd_ = -1;
    path_ = name;
    entries_.clear();
    return ZipOk;
}

std::unique_ptr<ZipWriter> CreateZip(const std::string& path, const std::string& password)
{
    // A non-empty password gives nullptr before any file is made.
    if (!password.empty())
        return nullptr;
    auto zip = std::make_unique<ZipWriter>();
    // A failed Create also gives nullptr.
    if (!zip->Create(path))
        return nullptr;
    return zip;
}

ZipOutcome ZipAdd(ZipWriter* zip, const std::string& entryName, const std::string& sourcePath)
{
    if (!zip)
        return {ZipBadCall, ZipResultText(ZipBadCall)};
    return zip->Add(entryName, sourcePath);
}

ZipOutcome CloseZip(std::unique_ptr<ZipWriter> zip)
{
    if (!zip)
        return {ZipBadCall, ZipResultText(ZipBadCall)};
    // The writer is destroyed on return. After a failed Close the archive has already been
    // removed, and after a successful one it stays.
    return zip->Close();
}

} // namespace corvane
