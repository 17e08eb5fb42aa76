// A small writer of ZIP archives: one entry per file added, compressed with
// deflate at level 8 (names of already packed files are stored as they are),
// sizes and CRC-32 in a data descriptor after each entry's data, then the
// central directory. No encryption and no ZIP64: entries and archives stay
// below 4 GiB and 65,535 entries.
#pragma once

#include "base/outcome.h"
#include "platform/core/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// Results of adding and closing; 0 is success.
enum ZipResult : int {
    ZipOk = 0,
    ZipNoSource = 1, // the source cannot be opened or is not a regular file
    ZipReadError = 2, // reading the source failed
    ZipWriteError = 3, // writing the archive failed
    ZipDeflateError = 4,
    ZipTooLarge = 5, // beyond what an archive without ZIP64 can hold
    ZipBadCall = 6, // no archive open, an empty name, or an earlier failure
};

// A result with its text for the user (Windows-1251).
using ZipOutcome = Outcome<ZipResult>;

// A text for the user (Windows-1251) for a result code.
std::string ZipResultText(int result);

// True for names of files that are packed already (".zip", ".gz" and so on),
// which are stored without compression.
bool ZipStoresUncompressed(const std::string& entryName);

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter(); // an archive that was not closed is removed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Begins an archive that is to be named path. It is written to a file
    // without a name beside it and only named by Close, complete and on
    // the disk; an existing file (or link) of that name is never replaced
    // or followed: the archive is then named path with "-2", "-3", ...
    // before the extension.
    ZipOutcome Create(const std::string& path);
    // The mode the archive gets (default: 0666 less the umask).
    void SetMode(mode_t mode) { mode_ = mode; }
    // Adds the whole content of sourcePath under entryName (backslashes
    // become slashes). The file is read in chunks as it is compressed.
    // When the failure happened after the entry was begun, the archive is
    // removed and every later call fails.
    ZipOutcome Add(const std::string& entryName, const std::string& sourcePath);
    // Writes the central directory, flushes the file to the disk and gives
    // it its name (see Create); on failure the archive is removed.
    ZipOutcome Close();
    // Closes and removes the archive.
    void Abort();

    bool IsOpen() const { return fd_ >= 0; }
    // The name asked for, and after a successful Close the name it got.
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; } // Windows-1251

private:
    struct Entry {
        std::string name;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint16_t dosTime = 0;
        uint16_t dosDate = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t externalAttributes = 0;
        uint32_t offset = 0;
        int32_t mtime = 0;
    };

    int Fail(int result, const std::string& what, int err = 0);
    int AddEntry(const std::string& entryName, const std::string& sourcePath);
    int Finish();
    ZipOutcome ResultOf(int result) const;
    bool Put(const void* data, size_t size);
    bool FlushBuffer();

    int fd_ = -1;
    platform::NewFile file_;
    mode_t mode_ = static_cast<mode_t>(-1);
    std::string path_;
    std::string error_;
    uint64_t written_ = 0; // bytes of the archive so far, buffered ones included
    std::vector<unsigned char> buffer_;
    std::vector<Entry> entries_;
};

// The handle-style calls used by the backup job. The password must be
// empty: encrypted archives are not written.
std::unique_ptr<ZipWriter> CreateZip(const std::string& path, const std::string& password = {});
ZipOutcome ZipAdd(ZipWriter* zip, const std::string& entryName, const std::string& sourcePath);
ZipOutcome CloseZip(std::unique_ptr<ZipWriter> zip);

} // namespace corvane
