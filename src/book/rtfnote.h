// The text of a rich-text note group as the book stores it.
#pragma once

#include "book/document.h"

#include <string>

namespace corvane {

// Replaces the group's rtfText and marks the book modified (its observers
// are told), unless the text is the same as the stored one: then nothing
// changes. Returns whether the text changed.
bool StoreRtfText(CCorvaneDoc& doc, BookGroup& group, std::string text);

} // namespace corvane
