#pragma once

#include "book/document.h"
#include "tool/command.h"

namespace corvane::tool {

// Loads a book for a command: takes --password P (or asks on the terminal
// when the book is protected and no password was given). Returns 0 or the
// exit code to end with (after printing the error).
int OpenBookForTool(const std::string& path, CCorvaneDoc& doc, Args& args);
// The same with the --password value already taken out of the arguments
// (nullptr: none was given).
int OpenBookForTool(const std::string& path, CCorvaneDoc& doc, const std::string* password);

// Reads a password from the terminal without echo; false without a terminal.
bool AskPassword(const std::string& prompt, std::string& password);

// "2005-03-06 14:20:05"
std::string IsoTime(const SystemTime& t);
const char* GroupTypeName(GroupType type);
const char* RecordKindName(RecordKind kind);

// Finds a group by a path of names separated by '/' below the root (names in
// Windows-1251; "/" or "" is the root). Returns nullptr when not found.
BookGroup* FindGroupByPath(const CCorvaneDoc& doc, const std::string& path);

} // namespace corvane::tool
