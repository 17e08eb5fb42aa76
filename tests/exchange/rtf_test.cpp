#include "base/text.h"
#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::rtf;
using corvane::test::ReadFile;

namespace {

const std::string kRtfDir = std::string(CORVANE_TEST_DATA) + "/exchange/rtf/";

// Builds a run with a default CharFormat and lets the optional callback set fields on it. With no
// callback the format stays default.
Run R(std::u16string text, const std::function<void(CharFormat&)>& set = {})
{
    Run r {std::move(text), {}};
    if (set)
        set(r.format);
    return r;
}

// Builds a paragraph the same way: default paragraph properties, changed only by the callback.
Paragraph P(std::vector<Run> runs, const std::function<void(Paragraph&)>& set = {})
{
    Paragraph p;
    p.runs = std::move(runs);
    if (set)
        set(p);
    return p;
}

std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        AppendUtf8(out, c);
    return out;
}

// Renders a document as one line for the default font, one line per paragraph with its properties,
// and one line per run. Enum values such as alignment and list kind print as integers. The list
// field prints as kind/start, so a non-list paragraph shows list=0/1.
std::string Describe(const Document& doc)
{
    std::string s = "font " + Utf8(doc.defaultFont) + "\n";
    for (const Paragraph& p : doc.paragraphs) {
        s += "P align=" + std::to_string(int(p.alignment)) + " li=" + std::to_string(p.leftIndent)
             + " ri=" + std::to_string(p.rightIndent) + " fi=" + std::to_string(p.firstIndent)
             + " sb=" + std::to_string(p.spaceBefore) + " sa=" + std::to_string(p.spaceAfter)
             + " sl=" + std::to_string(p.lineSpacing) + (p.lineMultiple ? "m" : "")
             + " list=" + std::to_string(int(p.list)) + "/" + std::to_string(p.listStart) + "\n";
        for (const Run& r : p.runs) {
            const CharFormat& f = r.format;
            // A run's line holds its text in brackets, its font only when one is set, its size in
            // half-points, and a tag for each effect that is on. For example, bold "мир" at 24
            // half-points with no font prints "  [мир] 24 b".
            s += "  [" + Utf8(r.text) + "] " + (f.font.empty() ? "" : Utf8(f.font) + " ") + std::to_string(f.halfPoints)
                 + (f.bold ? " b" : "") + (f.italic ? " i" : "") + (f.underline ? " u" : "") + (f.strike ? " s" : "")
                 + (f.caps ? " caps" : "")
                 + (f.vertical == VerticalAlign::Super ? " sup"
                    : f.vertical == VerticalAlign::Sub ? " sub"
                                                       : "");
            // Colour and highlight are optional and printed only when present. An explicit black
            // therefore prints c0,0,0, while no colour prints nothing.
            if (f.color)
                s += " c" + std::to_string(f.color->r) + "," + std::to_string(f.color->g) + ","
                     + std::to_string(f.color->b);
            if (f.highlight)
                s += " h" + std::to_string(f.highlight->r) + "," + std::to_string(f.highlight->g) + ","
                     + std::to_string(f.highlight->b);
            if (!f.link.empty())
                s += " link=" + Utf8(f.link);
            s += "\n";
        }
    }
    return s;
}

struct RoundTripCase {
    const char* name;
    Document doc;
};

// Arial is the default font of every case that does not pass its own.
Document Doc(std::vector<Paragraph> paragraphs, std::u16string font = u"Arial")
{
    Document d;
    d.defaultFont = std::move(font);
    d.paragraphs = std::move(paragraphs);
    return d;
}

std::vector<RoundTripCase> RoundTripCases()
{
    return {
        {"empty", Doc({})},
        {"one empty paragraph", Doc({P({})})},
        {"russian text", Doc({P({R(u"Привет, мир! Ёжик ёлка")})})},
        {"empty paragraphs between and after", Doc({P({R(u"a")}), P({}), P({R(u"b")}), P({})})},
        {"character effects",
         Doc({P({R(u"bold", [](auto& f) { f.bold = true; }), R(u"italic", [](auto& f) { f.italic = true; }),
                 R(u"under", [](auto& f) { f.underline = true; }), R(u"strike", [](auto& f) { f.strike = true; }),
                 R(u"caps", [](auto& f) { f.caps = true; }),
                 R(u"all", [](auto& f) { f.bold = f.italic = f.underline = f.strike = f.caps = true; })})})},
        {"super and subscript", Doc({P({R(u"x"), R(u"2", [](auto& f) { f.vertical = VerticalAlign::Super; }), R(u" H"),
                                        R(u"2", [](auto& f) { f.vertical = VerticalAlign::Sub; }), R(u"O")})})},
        {"fonts and sizes", Doc({P({R(u"Times", [](auto& f) { f.font = u"Times New Roman"; }),
                                    R(u"Courier 8", [](auto& f) { f.font = u"Courier New", f.halfPoints = 16; }),
                                    R(u"Times 36", [](auto& f) { f.font = u"Times New Roman", f.halfPoints = 72; }),
                                    R(u"default 11", [](auto& f) { f.halfPoints = 22; })})},
                                u"Tahoma")},
        {"cyrillic font name", Doc({P({R(u"т", [](auto& f) { f.font = u"Шрифт"; })})})},
        {"colours and highlight", Doc({P({R(u"red",
                                            [](auto& f) {
                                                f.color = Color {255, 0, 0};
                                            }),
                                          R(u"marked",
                                            [](auto& f) {
                                                f.highlight = Color {255, 255, 0};
                                            }),
                                          R(u"both",
                                            [](auto& f) {
                                                // Colour and highlight on one run, with every
                                                // channel different, so a swapped table entry or
                                                // channel would show.
                                                f.color = Color {1, 2, 3}, f.highlight = Color {255, 0, 0};
                                            }),
                                          R(u"black",
                                            [](auto& f) {
                                                // Black is set explicitly so the round trip must
                                                // keep it as a colour, not lose it as "no colour".
                                                f.color = Color {0, 0, 0};
                                            })})})},
        {"alignment, indents and spacing",
         Doc({P({R(u"c")}, [](auto& p) { p.alignment = Alignment::Center; }),
              P({R(u"r")}, [](auto& p) { p.alignment = Alignment::Right, p.rightIndent = 567; }),
              P({R(u"j")},
                [](auto& p) {
                    // In twips, 1440 is one inch. The -360 first indent hangs the first line left
                    // of the 1440 left indent.
                    p.alignment = Alignment::Justify, p.leftIndent = 1440, p.firstIndent = -360, p.spaceBefore = 120,
                    p.spaceAfter = 240;
                }),
              P({R(u"sl")}, [](auto& p) { p.lineSpacing = 360, p.lineMultiple = true; }),
              P({R(u"exact")}, [](auto& p) { p.lineSpacing = -300; })})},
        {"bullets and numbering",
         Doc({P({R(u"one")}, [](auto& p) { p.list = ListKind::Bullet, p.leftIndent = 720, p.firstIndent = -360; }),
              P({R(u"two")}, [](auto& p) { p.list = ListKind::Bullet; }), P({R(u"plain")}),
              P({R(u"first")}, [](auto& p) { p.list = ListKind::Decimal; }),
              P({R(u"second")}, [](auto& p) { p.list = ListKind::Decimal; }),
              P({R(u"from five")}, [](auto& p) { p.list = ListKind::Decimal, p.listStart = 5; }),
              P({R(u"a")}, [](auto& p) { p.list = ListKind::LowerAlpha; }),
              P({R(u"A")}, [](auto& p) { p.list = ListKind::UpperAlpha; }),
              P({R(u"i")}, [](auto& p) { p.list = ListKind::LowerRoman; }),
              P({R(u"I")}, [](auto& p) { p.list = ListKind::UpperRoman; })})},
        {"links", Doc({P({R(u"see "), R(u"site", [](auto& f) { f.link = u"http://example.com/a?b=1&c=\"d\""; }),
                          R(u" bold", [](auto& f) { f.link = u"http://example.com/a?b=1&c=\"d\"", f.bold = true; }),
                          R(u"file", [](auto& f) { f.link = u"C:\\Мои документы\\a.txt"; }), R(u" after")})})},
        {"text that needs escaping",
         Doc({P({R(u"{braces} \\back\\slash\\ tab\there"), R(u"line\u2028break", [](auto& f) { f.bold = true; }),
                 R(u" \\par {\\b not bold}")})})},
        {"characters outside the code page", Doc({P({R(u"€ № «ёлка» — α β γ 中文 \U0001F600 \u00E9\u0142")})})},
        {"leading spaces and digits after words",
         Doc({P({R(u"  two spaces", [](auto& f) { f.halfPoints = 20; }), R(u"123", [](auto& f) { f.bold = true; }),
                 R(u"-5", [](auto& f) { f.halfPoints = 30; })})})},
    };
}

TEST(RtfRoundTrip, WriterOutputReadsBackToTheSameDocument)
{
    // Each case is checked three ways: the text dump, operator==, and the bytes of a second write.
    // EXPECT rather than ASSERT lets the remaining cases run after one fails.
    for (const RoundTripCase& c : RoundTripCases()) {
        const std::string rtf = WriteRtf(c.doc);
        const Document back = ReadRtf(rtf);
        EXPECT_EQ(Describe(c.doc), Describe(back)) << c.name << "\n" << rtf;
        // The dump above gives a readable failure; this is the equality the Document type itself
        // defines.
        EXPECT_TRUE(c.doc == back) << c.name;
        // Writing again gives the same bytes.
        EXPECT_EQ(rtf, WriteRtf(back)) << c.name;
    }
}

TEST(RtfWriter, WritesCodePage1251FontsAndUnicodeEscapes)
{
    const Document doc = Doc({P({R(u"Ёж €", [](auto& f) { f.font = u"Verdana"; }), R(u"中\U0001F600")})});
    const std::string rtf = WriteRtf(doc);
    // rfind at position 0 tests that the output starts with this header: code page 1251 for the
    // document and font 0 as the default.
    EXPECT_EQ(0u, rtf.rfind("{\\rtf1\\ansi\\ansicpg1251\\deff0", 0)) << rtf;
    // Font 0 is the document's default font, Arial from Doc, and the run's Verdana gets index 1.
    // fcharset204 is RTF's Cyrillic character set.
    EXPECT_NE(std::string::npos, rtf.find("{\\f0\\fnil\\fcharset204 Arial;}"));
    EXPECT_NE(std::string::npos, rtf.find("{\\f1\\fnil\\fcharset204 Verdana;}"));
    EXPECT_NE(std::string::npos, rtf.find("\\'A8\\'E6 \\'88")) << rtf; // Ёж €
    EXPECT_NE(std::string::npos, rtf.find("\\u20013?\\u-10179?\\u-8704?")) << rtf;
    for (const char c : rtf)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "RTF is 7-bit";
}

TEST(RtfReader, ReadsRichEditOutput)
{
    // The whole reading of the fixture is compared through Describe. The plain text below shows
    // bullets as "• ", the decimal list as "1. " and "2. ", and the U+2028 inside a run as a line
    // break.
    const Document doc = ReadRtf(ReadFile(kRtfDir + "richedit.rtf"));
    EXPECT_EQ("font Arial CYR\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [Привет, ] 24\n"
              "  [мир] 24 b\n"
              "  [!] 24\n"
              "P align=1 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [Центр] 24 i c255,0,0\n"
              "P align=0 li=720 ri=0 fi=-360 sb=0 sa=0 sl=0 list=1/1\n"
              "  [первый] 24 u\n"
              "P align=0 li=720 ri=0 fi=-360 sb=0 sa=0 sl=0 list=1/1\n"
              "  [second] Times New Roman 32 s\n"
              "P align=0 li=720 ri=0 fi=-360 sb=120 sa=60 sl=0 list=2/1\n"
              "  [one] 24\n"
              "P align=0 li=720 ri=0 fi=-360 sb=120 sa=60 sl=0 list=2/1\n"
              "  [two] 24\n"
              "P align=2 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [x] 24\n"
              "  [2] 24 sup\n"
              "  [ H] 24\n"
              "  [2] 24 sub\n"
              "  [O ] 24\n"
              "  [marked] 24 h255,255,0\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [site] 24 u c0,0,255 link=http://example.com/?q=1\n"
              "  [ end\ttab\u2028next] 24\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [Я€中你 ok] 24\n",
              Describe(doc));
    EXPECT_EQ("Привет, мир!\nЦентр\n• первый\n• second\n1. one\n2. two\nx2 H2O marked\nsite end\ttab\nnext\n"
              "Я€中你 ok\n",
              PlainTextUtf8(doc));
}

TEST(RtfReader, ReadsWordProcessorOutput)
{
    // Here the second paragraph has 360m spacing, which is multiple line spacing. The third list
    // paragraph starts at 3 (list=2/3), and the link target keeps its "#part" fragment.
    const Document doc = ReadRtf(ReadFile(kRtfDir + "wordproc.rtf"));
    EXPECT_EQ("font Times New Roman\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [Заголовок] Arial 28 b\n"
              "P align=3 li=0 ri=0 fi=0 sb=0 sa=0 sl=360m list=0/1\n"
              "  [café ] 24\n"
              "  [šč ] Calibri CE 24\n"
              "  [red] 24 i c192,0,0\n"
              "  [blue] 24 h0,0,255\n"
              "P align=0 li=720 ri=0 fi=-360 sb=0 sa=0 sl=0 list=1/1\n"
              "  [apple] 24\n"
              "P align=0 li=720 ri=0 fi=-360 sb=0 sa=0 sl=0 list=1/1\n"
              "  [pear] 24\n"
              "P align=0 li=720 ri=0 fi=-360 sb=0 sa=0 sl=0 list=2/3\n"
              "  [third] 24\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [pic] 24\n"
              "  [file] 24 u c0,0,255 link=C:\\docs\\a.txt#part\n"
              "  [7] 24\n"
              "P align=0 li=0 ri=0 fi=0 sb=0 sa=0 sl=0 list=0/1\n"
              "  [Ж\u00A0end—] Arial 24\n",
              Describe(doc));
}

TEST(RtfReader, CodePagesOfTheDocumentAndOfEachFont)
{
    struct Case {
        const char* rtf;
        std::u16string text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'ff}", u"Ая"},
        {"{\\rtf1\\ansi \\'c0\\'e9}", u"Àé"}, // no \ansicpg: 1252
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}}\\f0\\'e8\\f1\\'e8}", u"èč"},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f1\\fcharset204 A;}}\\'e4}", u"д"}, // default font
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg1251 A;}}\\f0\\'e4}", u"д"}, // \cpg wins
        {"{\\rtf1\\ansi{\\fonttbl{\\f2\\fcharset2 Symbol;}}{\\f2\\'b7}}", u"\u2022"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204{\\*\\falt \\'c0;}\\'d8\\'f0\\'e8\\'f4\\'f2;}}\\f0 x}",
         u"x"},
        {"{\\rtf1 \\u1071\\'3f\\uc0\\u1071\\uc2\\u1071ab c}", u"ЯЯЯ c"},
        {"{\\rtf1 {\\uc3\\u1071 a}b\\u1071 cd}", u"ЯbЯd"}, // \uc ends with its group
        {"{\\rtf1 \\u-4064?\\u55357?\\u56832?}", u"\uF020\U0001F600"},
        {"{\\rtf1 a\\~b\\_c\\-d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         u"a\u00A0b\u2011cd—–•‘’“”"},
    };
    for (const Case& c : cases) {
        const Document doc = ReadRtf(c.rtf);
        // ASSERT stops at a case that does not give one paragraph, because the next line indexes
        // paragraph 0.
        ASSERT_EQ(1u, doc.paragraphs.size()) << c.rtf;
        // Both sides are compared as UTF-8 so a failure message prints readable text.
        EXPECT_EQ(Utf8(c.text), Utf8(doc.paragraphs[0].Text())) << c.rtf;
    }
    // The font table's names are read in their own code page.
    EXPECT_EQ(u"Шрифт",
              ReadRtf("{\\rtf1\\ansi\\deff3{\\fonttbl{\\f3\\fcharset204 \\'d8\\'f0\\'e8\\'f4\\'f2;}}x}").defaultFont);
    // Every byte of the Windows-1251 table agrees with the program's own.
    for (int b = 0x80; b < 0x100; ++b) {
        // Cp1251ToUtf16 gives "?" for a byte it does not map, and such bytes are skipped. Every
        // other byte from 0x80 up must decode to the same character through DecodeByte with code
        // page 1251.
        const std::u16string ours = Cp1251ToUtf16(std::string(1, static_cast<char>(b)));
        if (ours != u"?") {
            EXPECT_EQ(ours[0], DecodeByte(static_cast<unsigned char>(b), 1251)) << b;
        }
    }
}

TEST(RtfReader, MalformedInputEndsWithWhatItCouldRead)
{
    struct Case {
        std::string rtf;
        std::string text;
    } cases[] = {
        {"", ""},
        {"plain text, no RTF at all", "plain text, no RTF at all\n"},
        {"{\\rtf1 unterminated {\\b group", "unterminated group\n"},
        {"{\\rtf1 a}}}}} b", "a\n b\n"},
        {"}}}{\\rtf1 x", "x\n"},
        {"{\\rtf1 cut\\", "cut\n"},
        {"{\\rtf1 cut\\'4", "cut4\n"},
        {"{\\rtf1 bad\\'zz hex}", "badzz hex\n"},
        {"{\\rtf1 \\u}", ""},
        {"{\\rtf1 \\u99999999999999999999 ?x}", "x\n"},
        {"{\\rtf1 \\fs-5 \\fs99999999999 \\li-99999999999 \\cf999999 \\highlight-1 \\f-7 \\ls77 big}", "1. big\n"},
        {"{\\rtf1 \\bin999999999 never shown}", ""},
        {"{\\rtf1 {\\*\\unknown {nested} text} shown}", " shown\n"},
        {"{\\rtf1 {\\*} star alone}", " star alone\n"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK}}{\\fldrslt x}}{\\fldrslt y}{\\*\\fldinst z}}", "xy\n"},
        {"{\\rtf1 {\\colortbl \\red999;\\green-4}{\\fonttbl\\f0 A;\\f0 B;\\fcharset}\\cf1 c}", "c\n"},
        {std::string("{\\rtf1 nul\0byte\x01\x7f}", 18), "nulbyte\x7f\n"},
        {"{\\rtf1 \\averyveryveryveryveryveryveryveryverylongcontrolwordthatgoesonandon1234 x}", "x\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, PlainTextUtf8(ReadRtf(c.rtf))) << c.rtf;
}

TEST(RtfReader, DeepNestingIsCappedAndStaysLinear)
{
    // A million open groups: the groups below the cap are skipped whole, the
    // text around them is kept.
    const size_t n = 1000000;
    // Builds "{\rtf1 before", a million "{", "\b deep", a million "}" and " after}": about two
    // million bytes.
    std::string rtf = "{\\rtf1 before";
    rtf.append(n, '{');
    rtf += "\\b deep";
    rtf.append(n, '}');
    rtf += " after}";
    const Document doc = ReadRtf(rtf);
    // The text inside the groups beyond the cap, "deep", is dropped, while the text before and
    // after them is kept.
    EXPECT_EQ("before after\n", PlainTextUtf8(doc));

    // Shallow enough: every level is followed.
    std::string ok = "{\\rtf1 ";
    // The outer {\rtf1 group is one level, so kMaxRtfDepth - 2 more groups put the innermost text
    // kMaxRtfDepth - 1 levels deep, one short of the cap.
    for (int i = 0; i < rtf::kMaxRtfDepth - 2; ++i)
        ok += "{\\i ";
    ok += "in";
    ok.append(rtf::kMaxRtfDepth - 2, '}');
    ok += '}';
    const Document shallow = ReadRtf(ok);
    ASSERT_EQ(1u, shallow.paragraphs.size());
    // The italic set in every group reaching the innermost run shows that no level was skipped.
    EXPECT_TRUE(shallow.paragraphs[0].runs.at(0).format.italic);

    // Many unclosed groups and many fields do not pile up state.
    std::string fields = "{\\rtf1 ";
    // Each field is a HYPERLINK to "u" showing "l", so the paragraph holds 100000 characters of
    // "l", all with the same link.
    for (int i = 0; i < 100000; ++i)
        fields += "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}";
    fields += "}";
    const Document linked = ReadRtf(fields);
    ASSERT_EQ(1u, linked.paragraphs.size());
    EXPECT_EQ(1u, linked.paragraphs[0].runs.size()); // one run: same format and link throughout
    EXPECT_EQ(100000u, linked.paragraphs[0].runs[0].text.size());
}

TEST(RtfReader, PlainTextNumbersListsAndStartsAgainAfterABreak)
{
    const Document doc = Doc({P({R(u"a")}, [](auto& p) { p.list = ListKind::Decimal; }),
                              P({R(u"b")}, [](auto& p) { p.list = ListKind::Decimal; }),
                              P({R(u"c")}, [](auto& p) { p.list = ListKind::UpperRoman, p.listStart = 4; }),
                              P({R(u"d")}, [](auto& p) { p.list = ListKind::UpperRoman; }), P({R(u"e")}),
                              P({R(u"f")}, [](auto& p) { p.list = ListKind::LowerAlpha, p.listStart = 27; })});
    // UpperRoman from 4 gives IV, and the next paragraph continues at V. The plain paragraph "e"
    // ends the list. LowerAlpha from 27 gives "aa", the first label after the 26 single letters.
    EXPECT_EQ("1. a\n2. b\nIV. c\nV. d\ne\naa. f\n", PlainTextUtf8(doc));
}

} // namespace

#include "exchange/rtfformat.h"

TEST(RtfFormatRules, TogglesSetFromMixedAndNumberingTwiceRemovesIt)
{
    // ToggleSets tells whether applying an effect to text in the given state turns it on. Only
    // text that is fully on gets turned off.
    EXPECT_TRUE(ToggleSets(TriState::Off));
    EXPECT_TRUE(ToggleSets(TriState::Mixed)); // partly bold: all bold
    EXPECT_FALSE(ToggleSets(TriState::On));
    // Superscript then subscript: only subscript; the same again clears it.
    EXPECT_EQ(VerticalAlign::Sub, VerticalAfter(TriState::Off, VerticalAlign::Sub));
    EXPECT_EQ(VerticalAlign::Super, VerticalAfter(TriState::Mixed, VerticalAlign::Super));
    EXPECT_EQ(VerticalAlign::Normal, VerticalAfter(TriState::On, VerticalAlign::Sub));

    struct Case {
        ListFormat before, after;
    } numbering[] = {
        // No hanging offset yet: 50 twips of offset, the start number kept.
        {{ListKind::None, 7, 0, 0}, {ListKind::Decimal, 7, 50, -50}},
        {{ListKind::None, 1, 720, 0}, {ListKind::Decimal, 1, 770, -50}},
        // An offset already: numbered from 1, indents kept.
        {{ListKind::Bullet, 4, 720, -360}, {ListKind::Decimal, 1, 720, -360}},
        // Arabic numbering switches off, indents to 0.
        {{ListKind::Decimal, 3, 720, -360}, {ListKind::None, 1, 0, 0}},
    };
    // Each case applies ToggleNumbering once and compares the whole ListFormat: kind, start, left
    // indent and first indent. In the second case, the 720 left indent plus the 50-twip offset
    // gives 770, with -50 as the first indent.
    for (const Case& c : numbering)
        EXPECT_TRUE(ToggleNumbering(c.before) == c.after) << int(c.before.list) << " " << c.before.leftIndent;
    const ListFormat plain {ListKind::None, 1, 0, 0};
    // From plain, the first toggle gives Decimal with the 50/-50 offset. The second sees Decimal
    // and resets to None, 1, 0, 0, which equals plain.
    EXPECT_TRUE(ToggleNumbering(ToggleNumbering(plain)) == plain); // twice in a row: off again
    EXPECT_TRUE(ToggleBullets(ToggleBullets(plain)) == plain);
    // A single bullet toggle from plain must give a bullet list.
    EXPECT_EQ(ListKind::Bullet, ToggleBullets(plain).list);
}
