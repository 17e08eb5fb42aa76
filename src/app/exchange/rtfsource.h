// Where the convert and print commands take a rich-text note group's text.
#pragma once

#include "book/document.h"

#include <string>

namespace corvane::app {

class CCorvaneFrame;

// The RTF of a rich-text note group as the book window has it now. For the
// time being that is the text stored in the group; edits that the window's
// editor has not handed to the group yet are not part of it.
std::string CurrentRtfOfGroup(CCorvaneFrame& frame, const BookGroup& group);

} // namespace corvane::app
