// The text of a rich-text document without its formatting: what a rich-text
// note group says, for a page that shows or prints it as plain text.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The visible text of an RTF document (Windows-1251): paragraphs and line
// breaks become line feeds, "\tab" a tab; font, colour and style tables,
// pictures, document information, field instructions and every "\*"
// destination are left out; "\'hh" is taken as a Windows-1251 byte and
// "\uN" as a Unicode character (its fallback characters skipped). Text that
// is not RTF at all comes back as it is.
std::string RtfToPlainText(std::string_view rtf);

// An HTML page (Windows-1251) that shows a plain text under a title: the
// title as the page's title and heading, each line of the text as one
// paragraph (an empty line as an empty one), tabs as four spaces. Every
// text is escaped.
std::string PlainTextPage(const std::string& title, std::string_view text);

} // namespace corvane
