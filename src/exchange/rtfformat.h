// The rules of the rich-text editor's format commands, apart from the
// editor itself.
#pragma once

#include "exchange/rtfdocument.h"

namespace corvane::rtf {

// An effect over a selection: off everywhere, on everywhere, or mixed.
enum class TriState : uint8_t { Off, On, Mixed };

// A toggle command (bold, italic, ...): what it sets. A selection that is
// partly on is set on everywhere.
inline bool ToggleSets(TriState current)
{
    return current != TriState::On;
}

// Super- or subscript: the command for `wanted` sets it (the other one is
// cleared), or, when the whole selection has it already, clears it.
inline VerticalAlign VerticalAfter(TriState currentOfWanted, VerticalAlign wanted)
{
    return currentOfWanted == TriState::On ? VerticalAlign::Normal : wanted;
}

// What the list commands look at and change of a paragraph (twips).
struct ListFormat {
    ListKind list = ListKind::None;
    int listStart = 1;
    int leftIndent = 0;
    int firstIndent = 0; // negative: a hanging offset
    bool operator==(const ListFormat&) const = default;
};

// Bullets: on when the paragraph has none, off when it has them.
ListFormat ToggleBullets(const ListFormat& current);

// Numbering: arabic numbering switches off (indent and offset 0); anything
// else switches it on, numbered from 1. A paragraph without a hanging offset
// gets one of 50 twips and keeps its start number.
ListFormat ToggleNumbering(const ListFormat& current);

// The paragraph dialog's values.
struct ParagraphIndents {
    int left = 0; // twips
    int right = 0;
    int first = 0;
    Alignment alignment = Alignment::Left;
};

} // namespace corvane::rtf
