// File access used by the core: whole-file reads, the safe replacement of a
// file (new content written beside it, flushed, then put in its place) and
// new files that never replace anything.
#pragma once

#include "base/outcome.h"

#include <sys/types.h>

#include <functional>
#include <string>

namespace corvane::platform {

// How a file operation ended; the message says why it failed (a text for
// the user, Windows-1251).
enum class FileStatus {
    Ok,
    ReadOnly, // the user may not write the file (or it has no write permission at all)
    NotRegular, // the name is taken by a folder, a FIFO, a device...
    Failed, // anything else (cannot open or read, disk full, folder not writable...)
};
using FileResult = Outcome<FileStatus>;

// Reads the whole file. Only regular files are read: a FIFO, a device or a
// folder is refused without waiting on it.
FileResult ReadWholeFile(const std::string& path, std::string& data);
// The same for at most `limit` bytes from the start of the file.
FileResult ReadFileStart(const std::string& path, size_t limit, std::string& data);

// True when path names a regular file (links followed). Never opens it.
bool IsRegularFile(const std::string& path);

// Why a file could not be written.
enum class WriteFailure {
    None,
    ReadOnly, // the user may not write the file (or it has no write permission at all)
    NotRegular, // the name is taken by a folder, a FIFO, a device...
    Other, // anything else (disk full, folder not writable...); the old file is untouched
};

struct ReplaceInfo {
    WriteFailure failure = WriteFailure::None;
    bool inPlace = false; // written into the existing file (hard links, another owner)
    size_t staleRemoved = 0; // temporaries of earlier, killed writers removed first
    std::string target; // the file written: path with its symbolic links resolved
};

// Writes data to path so that at every moment the file holds either its
// old or its new content:
// - a symbolic link at path is followed: the link stays, its target gets
//   the new content;
// - the new content goes to a file without a name in the same folder (or,
//   where the file system has none, a hidden ".NAME.XXXXXX"), is flushed to
//   the disk, gets the old file's mode, owner and group, and is then renamed
//   over the old file;
// - a file with more than one name (hard links), or whose owner or group
//   this user cannot give to a new file, is written in place instead, once
//   the new content is safely on the disk beside it; should that write
//   fail, error names the copy that holds the new content;
// - a file the user may not write, or one that is not a regular file, is
//   refused (info->failure says which).
// With removeStale, temporaries that earlier writers of the same file left
// when they were killed are removed first. On failure the old file is
// untouched (except as said for the in-place write), no temporary is left
// and the message says what happened (Windows-1251).
FileResult ReplaceFile(const std::string& path, const std::string& data, ReplaceInfo* info = nullptr,
                       bool removeStale = false);

// Removes the hidden temporaries ".NAME.XXXXXX" beside path whose writers
// are gone (a live writer holds a lock on its file). Returns how many.
size_t RemoveStaleTemporaries(const std::string& path);

// "dir/Home_1.zip" numbered 2 -> "dir/Home_1-2.zip"; 1 gives path itself.
std::string NumberedName(const std::string& path, int number);

// A file being written that gets its name only once it is complete. It
// has no name at all while written (or a hidden ".NAME.XXXXXX" beside its
// final name where the file system cannot do that) and is locked while
// open. Destroying an unfinished one removes it.
class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file in the folder of `finalPath`, mode 0600 for now.
    FileResult Open(const std::string& finalPath);
    int fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Flushes the content to the disk and gives the file its final mode.
    FileResult Finish(mode_t mode);
    // Puts the finished file at its final name, or, when that is taken, at
    // the first free NumberedName (2, 3, ...). Never replaces or follows
    // anything. finalName gets the name used.
    FileResult PublishNew(std::string& finalName);
    // Puts the finished file over `target` in one step (rename).
    FileResult ReplaceTarget(const std::string& target);
    // Gives the finished file the extra name `name` (which must be free)
    // and keeps the descriptor.
    bool LinkAs(const std::string& name, int& err);
    // Closes and removes an unfinished file.
    void Discard();

    // Tests: stop using files without a name (the named fallback).
    static void UseUnnamedFiles(bool on);

private:
    bool DoOpen(const std::string& finalPath, std::string& error);
    bool DoFinish(mode_t mode, std::string& error);
    bool DoPublishNew(std::string& finalName, std::string& error);
    bool DoReplaceTarget(const std::string& target, std::string& error);
    bool PutName(const std::string& name, int& err);
    void Close();

    int fd_ = -1;
    bool unnamed_ = false;
    std::string final_;
    std::string temp_; // the hidden name while the file has one
};

// Stages of ReplaceFile that tests stop at (a killed save).
enum class ReplaceStage { Written, Named };
void SetReplaceStageHook(std::function<void(ReplaceStage)> hook);

// write() until every byte is written (retrying when interrupted); false
// with errno set on an error.
bool WriteAll(int fd, const char* data, size_t size);
// read() retrying when interrupted: the bytes read, 0 at the end, -1 with
// errno set on an error.
long ReadSome(int fd, char* data, size_t size);

// The last part of a path ("C:/a/b.cvb" -> "b.cvb").
std::string FileNameOf(const std::string& path);
// The folder part of a path ("a/b.cvb" -> "a", "b.cvb" -> ".").
std::string DirectoryOf(const std::string& path);

// A system error about a file as one text for the user (Windows-1251):
// what "path": reason.
std::string SystemError(const char* utf8What, const std::string& path, int err);

} // namespace corvane::platform
