// Folders and files read where they lie: an open folder that is listed and
// walked by names relative to it (a folder renamed or replaced by a link
// meanwhile is never followed into), a file open for reading with what the
// system knows about it, and the few calls on paths the core needs.
#pragma once

#include "base/outcome.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::platform {

// The result of a call on the file system: the system's error number as the
// code (0 for success); the caller words the message, naming its file.
using SystemResult = Outcome<int>;

// True when path names a folder (links followed).
bool IsDirectory(const std::string& path);
// True when anything has the name path: a file, a folder, a link (even a
// broken one).
bool NameTaken(const std::string& path);
// Makes one folder, readable by its owner only.
SystemResult MakeDirectory(const std::string& path);
// Removes an empty folder; false when it cannot (not empty, gone...).
bool RemoveDirectory(const std::string& path);
// Removes a file; false when it cannot.
bool RemoveFile(const std::string& path);
// The mode a new file gets by default (0666 less the user's mask).
mode_t DefaultFileMode();

// What the system says about an open file.
struct FileInfo {
    bool regular = false;
    mode_t mode = 0; // permission bits
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970, UTC
    int64_t accessed = 0;
    int64_t created = 0; // the modification time where the system keeps none
    struct timespec accessedExact {};
    struct timespec modifiedExact {};
};

// A file open for reading. Opening never waits on a FIFO or a device.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Fails when the file cannot be opened.
    SystemResult Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Fails when the system cannot say.
    SystemResult Stat(FileInfo& info) const;
    // The bytes read, 0 at the end, -1 with errno set on an error.
    long Read(char* data, size_t size) const;
    // Gives the file open as `fd` this file's access and modification times.
    void CopyTimesTo(int fd) const;

private:
    friend class OpenFolder;
    int fd_ = -1;
};

// One entry of a folder ("." and ".." are left out).
struct FolderEntry {
    std::string name;
    bool directory = false; // a link to a folder is not a folder here
};

// A folder kept open while it is walked.
class OpenFolder {
public:
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Opens the folder at path (links followed). IsOpen() tells whether it
    // could.
    static OpenFolder Open(const std::string& path);
    // Opens the subfolder `name` of this folder; a link is never followed.
    OpenFolder OpenChild(const std::string& name) const;
    bool IsOpen() const { return fd_ >= 0; }
    // The entries in the order the file system gives them; false when the
    // folder cannot be listed.
    bool List(std::vector<FolderEntry>& entries) const;
    // Opens the file `name` of this folder for reading.
    SystemResult OpenFile(const std::string& name, InputFile& file) const;
    void Close();

private:
    int fd_ = -1;
};

} // namespace corvane::platform
