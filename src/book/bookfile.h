// Reading and writing book files (".cvb").
#pragma once

#include "base/outcome.h"
#include "book/document.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

enum class BookStatus {
    Ok,
    CannotRead, // the file could not be opened or read
    BadSignature, // message 2098
    BadVersion, // message 2099
    Truncated, // the data ends early
    Corrupt, // the data holds something that cannot be
    WriteFailed, // the new file could not be written; the old one is untouched
    ReadOnly, // the file may not be written by this user; nothing was written
};

// The message is for the user (Windows-1251); empty when Ok.
using BookResult = Outcome<BookStatus>;

// The plain header at the start of every book file.
struct BookHeader {
    std::string signature;
    uint16_t version = 0;
    std::string author;
    std::string company;
    std::string comment;
    std::string storedPassword; // enciphered with the fixed key
    uint32_t protectedFlag = 0;
    int32_t nextId = 0;
    int32_t selectedGroupId = 0;
    SystemTime created;
    SystemTime modified;
    size_t bodyOffset = 0; // where the body starts

    bool SignatureOk() const;
    // The book password (deciphered), or empty when the book has none.
    std::string Password() const;
    bool NeedsPassword() const { return !Password().empty(); }
    // Exact, case-sensitive comparison with the stored password.
    bool PasswordMatches(std::string_view entered) const { return entered == Password(); }
};

// (groups processed, item count) while loading or saving.
using BookProgress = std::function<void(size_t count, size_t total)>;

// Reads and checks the header only (signature, then the rest of the fields).
BookResult ReadBookHeader(const std::string& path, BookHeader& header);
BookResult ParseBookHeader(std::string_view data, BookHeader& header);

// Loads a whole book into doc, replacing what it held. On failure doc is
// left as it was.
BookResult LoadBook(const std::string& path, CCorvaneDoc& doc, const BookProgress& progress = {});
BookResult LoadBookFromMemory(std::string_view data, CCorvaneDoc& doc, const BookProgress& progress = {});

// Renumbers, stamps the modification time and writes the book. The file is
// replaced in one step only once the new content is safely on the disk
// (platform::ReplaceFile: a symbolic link stays and its target gets the
// book, owner, group, mode and hard links are kept). A book the user may not
// write is refused with BookStatus::ReadOnly. Hidden temporaries left by
// earlier saves of the same book that were killed are removed.
BookResult SaveBook(CCorvaneDoc& doc, const std::string& path, const BookProgress& progress = {});
// The bytes SaveBook would write (also renumbers and stamps the time).
std::string SerializeBook(CCorvaneDoc& doc, const BookProgress& progress = {});

// Writes a new version 1 book holding only `group` (with its subtree) below
// the root; the open book is not changed.
BookResult ExportGroupToBook(const CCorvaneDoc& doc, const BookGroup& group, const std::string& path);
std::string SerializeGroupExport(const CCorvaneDoc& doc, const BookGroup& group);

// Diagnostic texts of the compression step ("store len - %d" and so on) go
// to standard output; tests may redirect them.
void SetBookDiagnostics(std::function<void(const std::string&)> sink);

} // namespace corvane
