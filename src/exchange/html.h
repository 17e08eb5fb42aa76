// Conversion of a group to a file: a group of records becomes one HTML page
// with a numbered table of its live records (also the page that printing
// shows); a rich-text note group is written out as its RTF document.
//
// Also the small helpers the other exchange writers share: HTML escaping,
// default extensions and writing an output file.
#pragma once

#include "base/outcome.h"
#include "book/document.h"

#include <string>
#include <string_view>

namespace corvane {

enum class ConvertStatus {
    Ok,
    RootGroup, // the root group cannot be converted
    WriteFailed, // the output file could not be created or written
};

// The message is for the user (Windows-1251); empty when Ok.
struct ConvertResult : Outcome<ConvertStatus> {
    size_t records = 0; // records written to the page
    size_t bytes = 0; // size of the file written
};

struct HtmlOptions {
    std::string title; // page title (Windows-1251)
    bool allFields = true; // detailed form: every non-empty additional value
};

// "&" -> "&amp;", ">" -> "&gt;", '"' -> "&quot;", "<" -> "&lt;",
// "'" -> "&#39;" (the result equals replacing them one after another in
// this order).
std::string HtmlEscape(std::string_view text);

// The page of a group of records, in Windows-1251. `bookPath` is the book's
// full path as shown in the information line, `now` the creation time shown
// there.
std::string BuildGroupHtml(const BookGroup& group, const std::string& bookPath, const HtmlOptions& options,
                           const SystemTime& now);

// Writes the page of `group` to `outPath` (created or replaced), with the
// document's path and the current local time in the information line.
ConvertResult WriteGroupHtml(const CCorvaneDoc& doc, const BookGroup& group, const std::string& outPath,
                             const HtmlOptions& options);

// Writes the rich text of a note group byte for byte; nothing is added.
ConvertResult WriteGroupRtf(const BookGroup& group, const std::string& outPath);

// The convert command: refuses the root group, writes a rich-text note
// group as RTF and any other group as an HTML page.
ConvertResult ConvertGroup(const CCorvaneDoc& doc, const BookGroup& group, const std::string& outPath,
                           const HtmlOptions& options);

// The file the convert command writes: ".rtf" or ".htm" is appended when the
// file name has no extension.
std::string ConvertFileName(const std::string& path, bool rtf);

// Appends ".ext" when the last part of the path has no dot in it (a path
// that ends in a separator is returned as it is).
std::string AddDefaultExtension(const std::string& path, std::string_view ext);

// Writes an output file in one step (the old file stays whole when writing
// fails). On failure `message` tells the user which file could not be
// written and why (Windows-1251).
bool WriteOutputFile(const std::string& path, const std::string& data, std::string& message);

} // namespace corvane
