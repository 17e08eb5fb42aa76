// File access used by the core: whole-file reads and the safe replacement
// of a file (new content written beside it, flushed, then renamed over it).
#pragma once

#include <string>

namespace corvane::platform {

// Reads the whole file. On failure returns false and sets error (a text
// for the user, Windows-1251).
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error);
// The same for at most `limit` bytes from the start of the file.
bool ReadFileStart(const std::string& path, size_t limit, std::string& data, std::string& error);

// Writes data to a new file in the same folder, flushes it to the disk and
// renames it over path in one step. On any failure the old file is left
// untouched, the temporary file is removed and error says what happened.
bool ReplaceFile(const std::string& path, const std::string& data, std::string& error);

// write() until every byte is written (retrying when interrupted); false
// with errno set on an error.
bool WriteAll(int fd, const char* data, size_t size);
// read() retrying when interrupted: the bytes read, 0 at the end, -1 with
// errno set on an error.
long ReadSome(int fd, char* data, size_t size);

// The last part of a path ("C:/a/b.cvb" -> "b.cvb").
std::string FileNameOf(const std::string& path);

} // namespace corvane::platform
