// Our RTF writer: \ansi\ansicpg1251 RTF that rich edit controls and word
// processors read. Fonts are declared with \fcharset204, text in the code
// page is written as \'hh and every other character as \uN with a "?"
// fallback; links become HYPERLINK fields and lists are written in the old
// \pn form with their \pntext. ReadRtf reads the result back to the same
// Document.
#pragma once

#include "exchange/rtfdocument.h"

#include <string>

namespace corvane::rtf {

std::string WriteRtf(const Document& doc);

} // namespace corvane::rtf
