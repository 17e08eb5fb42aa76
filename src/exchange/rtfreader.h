// Our RTF reader: takes the RTF that rich edit controls and word processors
// write and builds a Document. It reads the font and colour tables, the code
// page (\ansicpg, and \fcharset per font) for \'hh, \uN with its fallback
// count \ucN, character and paragraph formats, bullets and numbering in both
// the old (\pn) and the list-table form, and HYPERLINK fields; pictures,
// objects, headers and every destination it does not know are skipped.
//
// Any input is accepted: it runs in linear time, the group nesting it
// follows is capped (deeper groups are skipped) and the document it builds
// grows no faster than the input.
#pragma once

#include "exchange/rtfdocument.h"

#include <string>
#include <string_view>

namespace corvane::rtf {

// Groups nested deeper than this are skipped as a whole.
inline constexpr int kMaxRtfDepth = 200;

Document ReadRtf(std::string_view rtf);

// The text of a document as UTF-8: one line per paragraph, tabs as tabs,
// line breaks as line feeds, list items with "• " or "N. " in front.
std::string PlainTextUtf8(const Document& doc);

// Unicode of one byte in a code page (1250, 1251, 1252 and 866; any
// other page is read as 1252). Exposed for the tests.
char16_t DecodeByte(unsigned char byte, int codePage);

// The number or bullet in front of a list item: "•", "3.", "c.", "iv."
// (UTF-8).
std::string ListMarker(ListKind kind, int number);

} // namespace corvane::rtf
