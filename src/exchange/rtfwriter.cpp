#include "exchange/rtfwriter.h"

#include "base/text.h"
#include "exchange/rtfreader.h"

#include <array>
#include <unordered_map>

namespace corvane::rtf {

namespace {

// Unicode -> Windows-1251 byte for the upper half (0 when it has none).
class Cp1251Encoder {
public:
    // Inverts DecodeByte over the upper half of code page 1251. Bytes that decode to U+FFFD have
    // no character and are left out of the map.
    Cp1251Encoder()
    {
        for (int b = 0x80; b < 0x100; ++b) {
            const char16_t u = DecodeByte(static_cast<unsigned char>(b), 1251);
            if (u != 0xFFFD)
                map_[u] = static_cast<unsigned char>(b);
        }
    }
    unsigned char Encode(char16_t c) const { return map_[c]; }

private:
    // Indexed by the UTF-16 unit, so each lookup is a single array read. A zero entry means the
    // character cannot be encoded as a 1251 byte.
    std::array<unsigned char, 65536> map_ {};
};

const Cp1251Encoder& Encoder()
{
    // Built on first use and shared by every later call; the table takes 64 KiB.
    static const Cp1251Encoder encoder;
    return encoder;
}

const char kHex[] = "0123456789ABCDEF";

void AppendText(std::string& out, std::u16string_view text)
{
    const Cp1251Encoder& enc = Encoder();
    for (const char16_t c : text) {
        // Backslash and braces are escaped because they are RTF syntax. Other control characters
        // below 0x20 are dropped, except a tab or kLineBreak.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == kLineBreak) {
            out += "\\line ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const unsigned char b = enc.Encode(c)) {
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += "\\u";
            out += std::to_string(static_cast<int16_t>(c));
            out += '?';
        }
    }
}

void AppendWord(std::string& out, const char* word, int value)
{
    out += word;
    out += std::to_string(value);
}

class Writer {
public:
    explicit Writer(const Document& doc) : doc_(doc) {}

    std::string Write()
    {
        CollectTables();
        out_.reserve(4096);
        // \ansicpg1251 matches the bytes AppendText writes as \'hh. \deff0 makes font 0 the
        // default, which is why WriteRun leaves out \f0.
        out_ += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            AppendWord(out_, "{\\f", static_cast<int>(i));
            if (static_cast<int>(i) == symbolFont_)
                out_ += "\\fnil\\fcharset2 ";
            else
                out_ += "\\fnil\\fcharset204 ";
            AppendText(out_, fonts_[i]);
            out_ += ";}";
        }
        out_ += "}\r\n";
        if (!colors_.empty()) {
            // The leading ';' is the empty entry 0, so real colours start at index 1.
            out_ += "{\\colortbl ;";
            for (const Color& c : colors_) {
                AppendWord(out_, "\\red", c.r);
                AppendWord(out_, "\\green", c.g);
                AppendWord(out_, "\\blue", c.b);
                out_ += ';';
            }
            out_ += "}\r\n";
        }
        out_ += "\\viewkind4\\uc1";
        int number = 0;
        ListKind previous = ListKind::None;
        for (const Paragraph& p : doc_.paragraphs) {
            // A paragraph continues the numbering only when the one before it has the same list
            // kind. Otherwise it restarts at listStart. For example, three Decimal paragraphs with
            // listStart 1 give 1, 2 and 3, and any None or other kind in between resets the count.
            number = p.list == ListKind::None ? 0 : (p.list == previous ? number + 1 : p.listStart);
            previous = p.list;
            WriteParagraph(p, number);
        }
        out_ += "}\r\n";
        return std::move(out_);
    }

private:
    int FontIndex(const std::u16string& name)
    {
        // An empty name or the default font maps to 0 without an entry in fontIndex_. Each new
        // name is appended, so its index is its position in fonts_.
        if (name.empty() || name == fonts_[0])
            return 0;
        const auto [it, added] = fontIndex_.emplace(name, static_cast<int>(fonts_.size()));
        if (added)
            fonts_.push_back(name);
        return it->second;
    }

    int ColorIndex(const Color& c)
    {
        // Packs red, green and blue into one key by shifting them 16 and 8 bits. Equal colours
        // therefore share a single table entry.
        const uint32_t key = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        const auto [it, added] = colorIndex_.emplace(key, static_cast<int>(colors_.size()) + 1);
        if (added)
            colors_.push_back(c);
        return it->second;
    }

    void CollectTables()
    {
        // Must run before the header is written. WriteRun calls FontIndex and ColorIndex again and
        // relies on them finding entries that already exist, since the tables have been written by
        // then.
        fonts_.push_back(doc_.defaultFont.empty() ? std::u16string(u"Arial") : doc_.defaultFont);
        for (const Paragraph& p : doc_.paragraphs) {
            // The Symbol font is added once, at the first bullet paragraph. It takes the next free
            // index after the fonts collected so far.
            if (p.list == ListKind::Bullet && symbolFont_ < 0) {
                fonts_.push_back(u"Symbol");
                symbolFont_ = static_cast<int>(fonts_.size()) - 1;
            }
            for (const rtf::Run& r : p.runs) {
                FontIndex(r.format.font);
                if (r.format.color)
                    ColorIndex(*r.format.color);
                if (r.format.highlight)
                    ColorIndex(*r.format.highlight);
            }
        }
    }

    void WriteParagraph(const Paragraph& p, int number)
    {
        // \pard resets the paragraph format, so left alignment and zero indents or spacing need no
        // words.
        out_ += "\\pard";
        switch (p.alignment) {
        case Alignment::Left: break;
        case Alignment::Center: out_ += "\\qc"; break;
        case Alignment::Right: out_ += "\\qr"; break;
        case Alignment::Justify: out_ += "\\qj"; break;
        }
        if (p.leftIndent)
            AppendWord(out_, "\\li", p.leftIndent);
        if (p.rightIndent)
            AppendWord(out_, "\\ri", p.rightIndent);
        if (p.firstIndent)
            AppendWord(out_, "\\fi", p.firstIndent);
        if (p.spaceBefore)
            AppendWord(out_, "\\sb", p.spaceBefore);
        if (p.spaceAfter)
            AppendWord(out_, "\\sa", p.spaceAfter);
        if (p.lineSpacing) {
            AppendWord(out_, "\\sl", p.lineSpacing);
            // \slmult1 makes \sl a multiple of single spacing; 0 makes it an exact or minimum
            // distance.
            AppendWord(out_, "\\slmult", p.lineMultiple ? 1 : 0);
        }
        WriteList(p, number);
        const std::u16string* link = nullptr;
        for (const rtf::Run& r : p.runs) {
            const std::u16string* want = r.format.link.empty() ? nullptr : &r.format.link;
            // Closes the open field when the link changes or ends. Consecutive runs with the same
            // link therefore share one field.
            if (link && (!want || *want != *link)) {
                out_ += "}}}";
                link = nullptr;
            }
            if (want && !link) {
                // Backslashes and quotes in the target are escaped with a backslash inside the
                // quoted instruction.
                std::u16string inst = u"HYPERLINK \"";
                for (const char16_t c : *want) {
                    if (c == u'\\' || c == u'"')
                        inst += u'\\';
                    inst += c;
                }
                inst += u'"';
                // The run text goes into \fldrslt, and the groups opened here are closed by "}}}".
                out_ += "{\\field{\\*\\fldinst{";
                AppendText(out_, inst);
                out_ += "}}{\\fldrslt{";
                link = want;
            }
            WriteRun(r);
        }
        if (link)
            out_ += "}}}";
        out_ += "\\par\r\n";
    }

    void WriteList(const Paragraph& p, int number)
    {
        switch (p.list) {
        case ListKind::None: return;
        case ListKind::Bullet:
            // \pntext holds the visible bullet, byte B7 in the Symbol font, for readers that
            // ignore \pn. The \* lets such readers skip the \pn group.
            AppendWord(out_, "{\\pntext\\f", symbolFont_);
            out_ += "\\'B7\\tab}{\\*\\pn\\pnlvlblt";
            AppendWord(out_, "\\pnf", symbolFont_);
            out_ += "\\pnindent0{\\pntxtb\\'B7}}";
            return;
        default: break;
        }
        // The marker from ListMarker is written into \pntext, and \pnstart with the style word
        // lets \pn-aware readers number the list themselves.
        out_ += "{\\pntext\\f0 ";
        out_ += ListMarker(p.list, number);
        out_ += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0";
        AppendWord(out_, "\\pnstart", p.listStart);
        switch (p.list) {
        case ListKind::LowerAlpha: out_ += "\\pnlcltr"; break;
        case ListKind::UpperAlpha: out_ += "\\pnucltr"; break;
        case ListKind::LowerRoman: out_ += "\\pnlcrm"; break;
        case ListKind::UpperRoman: out_ += "\\pnucrm"; break;
        default: out_ += "\\pndec"; break;
        }
        out_ += "{\\pntxta.}}";
    }

    void WriteRun(const rtf::Run& r)
    {
        const CharFormat& f = r.format;
        // Each run is its own group, so its formatting ends with it. \fs is always written, in
        // half-points.
        out_ += '{';
        if (const int font = FontIndex(f.font))
            AppendWord(out_, "\\f", font);
        AppendWord(out_, "\\fs", f.halfPoints);
        if (f.bold)
            out_ += "\\b";
        if (f.italic)
            out_ += "\\i";
        if (f.underline)
            out_ += "\\ul";
        if (f.strike)
            out_ += "\\strike";
        if (f.caps)
            out_ += "\\caps";
        if (f.vertical == VerticalAlign::Super)
            out_ += "\\super";
        else if (f.vertical == VerticalAlign::Sub)
            out_ += "\\sub";
        if (f.color)
            AppendWord(out_, "\\cf", ColorIndex(*f.color));
        if (f.highlight)
            AppendWord(out_, "\\highlight", ColorIndex(*f.highlight));
        // This space ends the last control word, so text beginning with a letter or digit is not
        // read as part of it.
        out_ += ' ';
        AppendText(out_, r.text);
        out_ += '}';
    }

    const Document& doc_;
    std::string out_;
    // Entry 0 is the default font, and an index into this vector is the number used in \f.
    std::vector<std::u16string> fonts_;
    int symbolFont_ = -1;
    std::vector<Color> colors_;
    std::unordered_map<std::u16string, int> fontIndex_;
    std::unordered_map<uint32_t, int> colorIndex_;
};

} // namespace

std::string WriteRtf(const Document& doc)
{
    return Writer(doc).Write();
}

} // namespace corvane::rtf
