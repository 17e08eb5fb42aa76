// The rich-text document of a note group as our RTF reader produces it and
// our RTF writer consumes it: paragraphs of runs. Texts are UTF-16, since a
// note can hold characters that Windows-1251 does not have; the RTF itself is
// plain bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::rtf {

// A soft line break inside a paragraph (RTF \line).
inline constexpr char16_t kLineBreak = u'\u2028';

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

enum class VerticalAlign : uint8_t { Normal, Super, Sub };

struct CharFormat {
    std::u16string font; // face name; empty: the document's default font
    int halfPoints = 24; // size in half points (RTF \fs)
    std::optional<Color> color; // none: the automatic colour
    std::optional<Color> highlight; // background of the characters
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false; // all capitals
    VerticalAlign vertical = VerticalAlign::Normal;
    std::u16string link; // target of a link; empty: no link
    bool operator==(const CharFormat&) const = default;
};

struct Run {
    std::u16string text; // '\t' tabs, kLineBreak line breaks
    CharFormat format;
    bool operator==(const Run&) const = default;
};

enum class Alignment : uint8_t { Left, Center, Right, Justify };

enum class ListKind : uint8_t { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct Paragraph {
    std::vector<Run> runs;
    Alignment alignment = Alignment::Left;
    // In twips (1/1440 inch); a negative first-line indent hangs.
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // RTF \sl: 0 single, >0 at least, <0 exactly
    bool lineMultiple = false; // \slmult1: lineSpacing counts in 240ths of a line
    ListKind list = ListKind::None;
    int listStart = 1; // first number of a numbered list
    bool operator==(const Paragraph&) const = default;

    std::u16string Text() const
    {
        std::u16string t;
        for (const Run& r : runs)
            t += r.text;
        return t;
    }
};

struct Document {
    std::u16string defaultFont = u"Arial";
    std::vector<Paragraph> paragraphs;
    bool operator==(const Document&) const = default;
};

} // namespace corvane::rtf
