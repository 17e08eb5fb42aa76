/*
 * Parses RTF bytes into a Document of paragraphs and formatted runs, and renders such a Document
 * as plain UTF-8 text with list markers. ReadRtf builds a Reader whose Parse loop sends braces to
 * Push and Pop, backslashes to Control and other bytes to Text. Control words are looked up in a
 * static keyword map, and Word routes them by the destination of the innermost group. A stack of
 * per-group State copies carries the character format, paragraph format, destination and field
 * ownership. The Reader's own members hold the font, colour, list and field tables that all groups
 * share. Text reaches a paragraph only through CurrentRun and EndParagraph, and Parse ends by
 * folding runs in the default font into it and merging neighbouring runs of equal format.
 */
#include "exchange/rtfreader.h"

#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace corvane::rtf {

namespace {

// Upper halves of the single-byte code pages we decode.
constexpr char16_t kCp1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// Indexed like the other tables: entry b - 0x80 is the UTF-16 unit for byte b. UpperHalf picks one
// table by code page.
constexpr char16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// Also the fallback table: UpperHalf returns it for any code page it does not list, and Decode
// uses it for symbol fonts apart from one byte.
constexpr char16_t kCp1252[128] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr char16_t kCp866[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The pseudo code page of symbol fonts (\fcharset2).
constexpr int kSymbolPage = 42;

// Returns the table for bytes 0x80 to 0xFF, never null. Every page other than 1250, 1251 and 866
// gets kCp1252, including 1253, 1254, 1257 and kSymbolPage.
const char16_t* UpperHalf(int codePage)
{
    switch (codePage) {
    case 1250: return kCp1250;
    case 1251: return kCp1251;
    case 866: return kCp866;
    default: return kCp1252;
    }
}

// Maps an \fcharset number to a code page. The 0 from the default case makes CodePage() fall back
// to the document's \ansicpg page. Example: \fcharset204 gives 1251, so high bytes in that font
// decode through kCp1251.
int CharsetToCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolPage;
    case 161: return 1253;
    case 162: return 1254;
    case 186: return 1257;
    case 204: return 1251;
    case 238: return 1250;
    case 255: return 866;
    default: return 0; // the document's code page
    }
}

// Control words we act on. Anything else is ignored (or, after \*, its
// group is skipped).
enum class Kw : uint8_t {
    // destinations
    FontTable,
    ColorTable,
    Field,
    FieldInst,
    FieldResult,
    PnText,
    ListText,
    Pn,
    ListTable,
    ListOverrideTable,
    SkipDest,
    // document
    Ansicpg,
    Deff,
    Uc,
    U,
    Bin,
    // font and colour tables
    F,
    Fcharset,
    Cpg,
    Red,
    Green,
    Blue,
    // character format
    Plain,
    Fs,
    Cf,
    Highlight,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Caps,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    // paragraph format
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Sl,
    SlMult,
    Ls,
    // text
    Par,
    Line,
    Tab,
    Cell,
    Row,
    Special,
    // old-style numbering
    PnLvlBlt,
    PnLvlBody,
    PnLvlCont,
    PnDec,
    PnLcLtr,
    PnUcLtr,
    PnLcRm,
    PnUcRm,
    PnStart,
    // list tables
    List,
    ListLevel,
    LevelNfc,
    LevelStartAt,
    ListId,
    ListOverride,
};

// What a known control word does; ch is used only by Kw::Special words.
struct KwInfo {
    Kw kw;
    char16_t ch = 0; // Special: the character it stands for
};

// Built on the first call as a function-local static and only read afterwards. Several spellings
// share one Kw: \cb, \chcbpat and \highlight all set the highlight, and \sect and \page end a
// paragraph like \par.
const std::unordered_map<std::string_view, KwInfo>& Keywords()
{
    static const std::unordered_map<std::string_view, KwInfo> map = [] {
        std::unordered_map<std::string_view, KwInfo> m {
            {"fonttbl", {Kw::FontTable}},
            {"colortbl", {Kw::ColorTable}},
            {"field", {Kw::Field}},
            {"fldinst", {Kw::FieldInst}},
            {"fldrslt", {Kw::FieldResult}},
            {"pntext", {Kw::PnText}},
            {"listtext", {Kw::ListText}},
            {"pn", {Kw::Pn}},
            {"listtable", {Kw::ListTable}},
            {"listoverridetable", {Kw::ListOverrideTable}},
            {"ansicpg", {Kw::Ansicpg}},
            {"deff", {Kw::Deff}},
            {"uc", {Kw::Uc}},
            {"u", {Kw::U}},
            {"bin", {Kw::Bin}},
            {"f", {Kw::F}},
            {"fcharset", {Kw::Fcharset}},
            {"cpg", {Kw::Cpg}},
            {"red", {Kw::Red}},
            {"green", {Kw::Green}},
            {"blue", {Kw::Blue}},
            {"plain", {Kw::Plain}},
            {"fs", {Kw::Fs}},
            {"cf", {Kw::Cf}},
            {"highlight", {Kw::Highlight}},
            {"cb", {Kw::Highlight}},
            {"chcbpat", {Kw::Highlight}},
            {"b", {Kw::B}},
            {"i", {Kw::I}},
            {"ulnone", {Kw::UlNone}},
            {"strike", {Kw::Strike}},
            {"striked", {Kw::Strike}},
            {"caps", {Kw::Caps}},
            {"super", {Kw::Super}},
            {"sub", {Kw::Sub}},
            {"nosupersub", {Kw::NoSuperSub}},
            {"up", {Kw::Up}},
            {"dn", {Kw::Dn}},
            {"pard", {Kw::Pard}},
            {"ql", {Kw::Ql}},
            {"qc", {Kw::Qc}},
            {"qr", {Kw::Qr}},
            {"qj", {Kw::Qj}},
            {"qd", {Kw::Qj}},
            {"li", {Kw::Li}},
            {"lin", {Kw::Li}},
            {"ri", {Kw::Ri}},
            {"rin", {Kw::Ri}},
            {"fi", {Kw::Fi}},
            {"sb", {Kw::Sb}},
            {"sa", {Kw::Sa}},
            {"sl", {Kw::Sl}},
            {"slmult", {Kw::SlMult}},
            {"ls", {Kw::Ls}},
            {"par", {Kw::Par}},
            {"sect", {Kw::Par}},
            {"page", {Kw::Par}},
            {"row", {Kw::Row}},
            {"nestrow", {Kw::Row}},
            {"line", {Kw::Line}},
            {"tab", {Kw::Tab}},
            {"cell", {Kw::Cell}},
            {"nestcell", {Kw::Cell}},
            {"emdash", {Kw::Special, u'\u2014'}},
            {"endash", {Kw::Special, u'\u2013'}},
            {"bullet", {Kw::Special, u'\u2022'}},
            {"lquote", {Kw::Special, u'\u2018'}},
            {"rquote", {Kw::Special, u'\u2019'}},
            {"ldblquote", {Kw::Special, u'\u201C'}},
            {"rdblquote", {Kw::Special, u'\u201D'}},
            {"emspace", {Kw::Special, u'\u2003'}},
            {"enspace", {Kw::Special, u'\u2002'}},
            {"qmspace", {Kw::Special, u'\u2005'}},
            {"pnlvlblt", {Kw::PnLvlBlt}},
            {"pnlvlbody", {Kw::PnLvlBody}},
            {"pnlvlcont", {Kw::PnLvlCont}},
            {"pndec", {Kw::PnDec}},
            {"pnlcltr", {Kw::PnLcLtr}},
            {"pnucltr", {Kw::PnUcLtr}},
            {"pnlcrm", {Kw::PnLcRm}},
            {"pnucrm", {Kw::PnUcRm}},
            {"pnstart", {Kw::PnStart}},
            {"list", {Kw::List}},
            {"listlevel", {Kw::ListLevel}},
            {"levelnfc", {Kw::LevelNfc}},
            {"levelnfcn", {Kw::LevelNfc}},
            {"levelstartat", {Kw::LevelStartAt}},
            {"listid", {Kw::ListId}},
            {"listoverride", {Kw::ListOverride}},
        };
        // Every underline style turns plain underlining on; which style it was is not kept.
        for (const char* u :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            m.emplace(u, KwInfo {Kw::Ul});
        // Destinations whose content is not text of the note.
        for (const char* d : {"stylesheet",
                              "info",
                              "pict",
                              "object",
                              "header",
                              "headerl",
                              "headerr",
                              "headerf",
                              "footer",
                              "footerl",
                              "footerr",
                              "footerf",
                              "footnote",
                              "shp",
                              "shpinst",
                              "shptxt",
                              "nonshppict",
                              "shppict",
                              "xe",
                              "tc",
                              "annotation",
                              "atnid",
                              "atnauthor",
                              "themedata",
                              "colorschememapping",
                              "datastore",
                              "latentstyles",
                              "xmlnstbl",
                              "rsidtbl",
                              "generator",
                              "mmathPr",
                              "bkmkstart",
                              "bkmkend",
                              "userprops",
                              "docvar",
                              "template",
                              "filetbl",
                              "revtbl",
                              "listpicture",
                              "pgdsctbl",
                              "ftnsep",
                              "ftnsepc",
                              "aftnsep",
                              "aftnsepc",
                              "objdata",
                              "result",
                              "pnseclvl",
                              "pntxta",
                              "pntxtb",
                              "leveltext",
                              "levelnumbers",
                              "falt",
                              "panose",
                              "fldtype",
                              "datafield",
                              "formfield",
                              "comment",
                              "background",
                              "wgrffmtfilter",
                              "ftnalt",
                              "passwordhash",
                              "xmlopen"})
            m.emplace(d, KwInfo {Kw::SkipDest});
        return m;
    }();
    return map;
}

// Where a group's text and control words go. Destination words in Word set it, and nested groups
// inherit it through Push.
enum class Dest : uint8_t { Body, FontTable, ColorTable, FieldInst, ListText, Pn, ListTable, ListOverride };

// Paragraph format as the control words leave it; EndParagraph copies it into each Paragraph, and
// \pard resets it to these defaults. Values are RTF parameters, clamped when read.
struct ParaFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0, rightIndent = 0, firstIndent = 0;
    int spaceBefore = 0, spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    ListKind list = ListKind::None;
    int listStart = 1;
};

// One entry per open group. Push copies the parent's entry, so a nested group starts with the
// parent's format and destination, and Pop undoes whatever it changed.
struct State {
    Dest dest = Dest::Body;
    CharFormat format;
    ParaFormat para;
    int uc = 1;
    // -1 until a \f is seen; CodePage() then uses the default font deff_.
    int fontNum = -1;
    int field = -1; // index into the open fields
    // True only in the group whose \field created fields_.back(). Pop drops that instruction when
    // this group closes, and Push clears the flag so children do not drop it too.
    bool ownsField = false;
};

struct FontEntry {
    std::u16string name;
    int codePage = 0; // 0: the document's
};

// Numbering of a list-table \list, taken from its first level and stored in lists_ under its
// \listid.
struct ListDef {
    ListKind kind = ListKind::Decimal;
    int start = 1;
};

// Font names are cut at this many characters.
constexpr size_t kMaxNameLength = 256;
// At most this many characters of a field instruction are kept.
constexpr size_t kMaxFieldInstruction = 4096;
constexpr size_t kMaxLinkLength = 2000;
// At most this many characters of \listtext or \pntext are kept, enough for ListFromHint to see a
// number or a bullet.
constexpr size_t kMaxListHint = 16;
// Bound (16777216) for indents and spacing; ReadWord also stops adding digits once a value passes
// 16 times this.
constexpr int kMaxParam = 1 << 24;

// Turns a \levelnfc number into a list kind. 255 means no numbering, and any number not listed
// counts as decimal.
ListKind FromLevelNfc(int nfc)
{
    switch (nfc) {
    case 0: return ListKind::Decimal;
    case 1: return ListKind::UpperRoman;
    case 2: return ListKind::LowerRoman;
    case 3: return ListKind::UpperAlpha;
    case 4: return ListKind::LowerAlpha;
    case 23: return ListKind::Bullet;
    case 255: return ListKind::None;
    default: return ListKind::Decimal;
    }
}

bool IsSpace16(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The target of a HYPERLINK field instruction; empty for other fields.
std::u16string HyperlinkTarget(const std::u16string& inst)
{
    // Leading blanks are skipped; the keyword must come first after them.
    size_t i = 0;
    while (i < inst.size() && IsSpace16(inst[i]))
        ++i;
    static const std::u16string_view kWord = u"HYPERLINK";
    // i never exceeds the size here, so the subtraction cannot wrap.
    if (inst.size() - i < kWord.size())
        return {};
    // Compares without case: ASCII lower-case letters are raised by 32 before being checked
    // against the upper-case keyword.
    for (size_t k = 0; k < kWord.size(); ++k) {
        char16_t c = inst[i + k];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        if (c != kWord[k])
            return {};
    }
    i += kWord.size();
    std::u16string url, anchor;
    bool haveUrl = false;
    bool anchorNext = false;
    // Each token is a quoted string or a blank-delimited word. A \l switch makes the next token
    // the anchor, and any other switch only cancels a pending \l. The first remaining token is the
    // URL; later ones, such as a quoted tip after \o, are dropped.
    while (i < inst.size()) {
        while (i < inst.size() && IsSpace16(inst[i]))
            ++i;
        if (i >= inst.size())
            break;
        std::u16string token;
        bool isSwitch = false;
        if (inst[i] == u'"') {
            ++i;
            while (i < inst.size() && inst[i] != u'"') {
                if (inst[i] == u'\\' && i + 1 < inst.size() && (inst[i + 1] == u'\\' || inst[i + 1] == u'"'))
                    ++i;
                token.push_back(inst[i++]);
            }
            // Steps over the closing quote. If the quote never came, i ends one past the size,
            // which still stops the outer loop.
            ++i;
        } else {
            isSwitch = inst[i] == u'\\';
            while (i < inst.size() && !IsSpace16(inst[i]))
                token.push_back(inst[i++]);
        }
        if (isSwitch) {
            anchorNext = token == u"\\l";
            continue;
        }
        if (anchorNext) {
            anchor = token;
            anchorNext = false;
        } else if (!haveUrl) {
            url = token;
            haveUrl = true;
        }
    }
    // Example: HYPERLINK "a" \l "b" gives a#b, and an instruction with only \l "b" gives #b.
    if (!anchor.empty())
        url += u"#" + anchor;
    // Short enough to be written back whole, escapes and all.
    if (url.size() > kMaxLinkLength)
        url.resize(kMaxLinkLength);
    return url;
}

// Single-use parser: p_ walks from the start of the input to end_, and one Parse call consumes it.
class Reader {
public:
    // Only pointers into in are kept, so the input must outlive the Reader.
    explicit Reader(std::string_view in) : p_(in.data()), end_(in.data() + in.size()) {}

    Document Parse()
    {
        // The outer State is never popped, since Pop keeps the last entry, so Top() always has an
        // entry.
        stack_.emplace_back();
        while (p_ < end_) {
            const char c = *p_;
            switch (c) {
            case '{':
                ++p_;
                Push();
                break;
            case '}':
                ++p_;
                Pop();
                break;
            case '\\':
                // \'hh in the body's text is read with the text around it.
                if (end_ - p_ > 1 && p_[1] == '\'' && pendingSkip_ == 0 && Top().dest == Dest::Body) {
                    const char* before = p_;
                    Text();
                    if (p_ != before)
                        break;
                }
                Control();
                break;
            case '\r':
            case '\n': ++p_; break;
            default: Text(); break;
            }
        }
        // Text after the last \par becomes a final paragraph, unless Pop already ended it when the
        // outermost group closed.
        if (!cur_.runs.empty())
            EndParagraph();
        // Only a \deff font that has a name becomes the document's default font.
        const auto deff = fonts_.find(deff_);
        if (deff != fonts_.end() && !deff->second.name.empty())
            doc_.defaultFont = deff->second.name;
        // A run in a font of the default font's name is in the default font
        // (the tables may have changed after the run chose its font).
        for (Paragraph& p : doc_.paragraphs) {
            // Runs read before the tables were complete may name the default font. Clearing that
            // name makes them equal to default-font runs, so MergeRuns can join them.
            for (rtf::Run& r : p.runs)
                if (!r.format.font.empty() && r.format.font == doc_.defaultFont)
                    r.format.font.clear();
            MergeRuns(p);
        }
        return std::move(doc_);
    }

private:
    State& Top() { return stack_.back(); }

    // Neighbouring runs of the same format become one.
    static void MergeRuns(Paragraph& p)
    {
        // Compacts in place: out counts the runs kept. Each run either extends the kept run before
        // it, moves down into slot out, or already sits there. Example: formats A A B A give A B
        // A, with the first two texts joined.
        size_t out = 0;
        for (size_t i = 0; i < p.runs.size(); ++i) {
            if (out > 0 && p.runs[out - 1].format == p.runs[i].format)
                p.runs[out - 1].text += p.runs[i].text;
            else if (out != i)
                p.runs[out++] = std::move(p.runs[i]);
            else
                ++out;
        }
        p.runs.resize(out);
    }

    void Push()
    {
        pendingSkip_ = 0;
        ignorable_ = false;
        // Past the depth limit SkipRaw consumes the whole group, its closing brace included, so
        // nothing is pushed and no Pop follows.
        if (static_cast<int>(stack_.size()) > kMaxRtfDepth) {
            SkipRaw();
            return;
        }
        State s = Top();
        s.ownsField = false;
        stack_.push_back(std::move(s));
    }

    void Pop()
    {
        pendingSkip_ = 0;
        ignorable_ = false;
        if (stack_.size() <= 1)
            return; // unbalanced: stay at the outermost level
        // With two entries, the group that is closing is the outermost one. Its unended text
        // becomes the last paragraph now, while that group's paragraph format is still on the
        // stack.
        if (stack_.size() == 2 && !cur_.runs.empty())
            EndParagraph(); // the last paragraph has no \par: it keeps its format
        State& top = Top();
        if (top.ownsField)
            fields_.pop_back();
        // Words inside {\pn ...} only change that group's own State, so its list kind and start
        // are copied up before the State is dropped.
        if (top.dest == Dest::Pn) {
            // The old numbering describes the paragraph it stands in.
            ParaFormat& parent = stack_[stack_.size() - 2].para;
            parent.list = top.para.list;
            parent.listStart = top.para.listStart;
        }
        // Leaving the font table's outermost group ends the current entry, so a later \fcharset or
        // \cpg cannot change a font.
        if (top.dest == Dest::FontTable && stack_[stack_.size() - 2].dest != Dest::FontTable)
            curFont_ = -1;
        stack_.pop_back();
        // The parent's format may differ, so the next text must compare it against the last run.
        formatChanged_ = true;
    }

    // Consumes everything up to and including the '}' that closes the group
    // we are in, without looking at its content (apart from \bin data).
    void SkipRaw()
    {
        // depth counts braces from the group we are in. Escaped braces are stepped over by the
        // backslash branch, so they do not count.
        int depth = 1;
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    return;
            } else if (c == '\\' && p_ < end_) {
                if (IsAlpha(*p_)) {
                    std::string_view name;
                    int param = 0;
                    bool hasParam = false;
                    // \binN data may hold braces and backslashes, so its N bytes are jumped over
                    // unread.
                    ReadWord(name, param, hasParam);
                    if (name == "bin" && param > 0)
                        SkipBytes(param);
                } else {
                    ++p_;
                }
            }
        }
    }

    // Never moves past end_, however large n is.
    void SkipBytes(int n)
    {
        const size_t left = static_cast<size_t>(end_ - p_);
        p_ += std::min(left, static_cast<size_t>(n));
    }

    // Skips the rest of the current group and leaves it.
    void SkipGroup()
    {
        // SkipRaw leaves p_ after the closing brace, and Pop then drops the group's State as that
        // '}' would have.
        SkipRaw();
        Pop();
    }

    static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // p_ is at the first letter of a control word.
    void ReadWord(std::string_view& name, int& param, bool& hasParam)
    {
        // Example: for '\li-360 x' this gives name li, param -360 and hasParam true, and leaves p_
        // at x.
        const char* start = p_;
        while (p_ < end_ && IsAlpha(*p_))
            ++p_;
        name = std::string_view(start, static_cast<size_t>(p_ - start));
        hasParam = false;
        param = 0;
        bool negative = false;
        // A '-' counts as a sign only when a digit follows it; otherwise it stays in the input.
        if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && IsDigit(p_[1])) {
            negative = true;
            ++p_;
        }
        long long value = 0;
        while (p_ < end_ && IsDigit(*p_)) {
            hasParam = true;
            // Digits past the limit are still consumed but no longer added, so value cannot
            // overflow. The result is then capped at the largest int.
            if (value < kMaxParam * 16LL)
                value = value * 10 + (*p_ - '0');
            ++p_;
        }
        if (value > 0x7fffffff)
            value = 0x7fffffff;
        param = static_cast<int>(negative ? -value : value);
        // One space after a control word is its delimiter, not text.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
    }

    // Code page for bytes in the current font, or in the default font if none was chosen: the
    // font's own page if set, otherwise the document's. The answer is cached per font number until
    // fontsVersion_ changes.
    int CodePage()
    {
        const int num = Top().fontNum >= 0 ? Top().fontNum : deff_;
        if (num == cachedFont_ && fontsVersion_ == cachedVersion_)
            return cachedCodePage_;
        int cp = docCodePage_;
        if (!fonts_.empty()) {
            const auto it = fonts_.find(num);
            if (it != fonts_.end() && it->second.codePage != 0)
                cp = it->second.codePage;
        }
        cachedFont_ = num;
        cachedVersion_ = fontsVersion_;
        cachedCodePage_ = cp;
        return cp;
    }

    // ASCII passes unchanged. In symbol fonts byte 0xB7 becomes U+2022, and other high bytes
    // decode as code page 1252.
    char16_t Decode(unsigned char b, int codePage)
    {
        if (b < 0x80)
            return b;
        if (codePage == kSymbolPage)
            return b == 0xB7 ? u'\u2022' : kCp1252[b - 0x80];
        return UpperHalf(codePage)[b - 0x80];
    }

    void Control()
    {
        ++p_; // the backslash
        if (p_ >= end_)
            return;
        const char c = *p_;
        // Control symbols: a backslash followed by one non-letter.
        if (!IsAlpha(c)) {
            ++p_;
            switch (c) {
            case '\'': {
                // Needs two valid hex digits. Otherwise only the quote is consumed, and the
                // characters after it are read as text.
                if (end_ - p_ >= 2 && HexValue(p_[0]) >= 0 && HexValue(p_[1]) >= 0) {
                    const unsigned char b = static_cast<unsigned char>(HexValue(p_[0]) * 16 + HexValue(p_[1]));
                    p_ += 2;
                    if (pendingSkip_ > 0) {
                        --pendingSkip_;
                        return;
                    }
                    Char(Decode(b, CodePage()));
                }
                return;
            }
            case '*': ignorable_ = true; return;
            case '\\':
            case '{':
            case '}': Char(static_cast<char16_t>(c)); return;
            case '~': Char(u'\u00A0'); return;
            case '_': Char(u'\u2011'); return;
            // A backslash before a line break ends a paragraph like \par, but only in the body.
            case '\r':
            case '\n':
                if (Top().dest == Dest::Body)
                    EndParagraph();
                return;
            case '\t': Char(u'\t'); return;
            default: return; // \- \| \: and the like
            }
        }
        std::string_view name;
        int param = 0;
        bool hasParam = false;
        ReadWord(name, param, hasParam);
        // \* applies only to the word right after it, so the flag is taken and cleared here.
        const bool ignorable = ignorable_;
        ignorable_ = false;
        const auto& kws = Keywords();
        const auto it = kws.find(name);
        if (it == kws.end()) {
            if (ignorable)
                SkipGroup();
            else if (pendingSkip_ > 0)
                --pendingSkip_;
            return;
        }
        Word(it->second, param, hasParam, ignorable);
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Index 0 and any index outside the table both give no colour.
    std::optional<Color> ColorAt(int index) const
    {
        if (index <= 0 || static_cast<size_t>(index) >= colors_.size())
            return std::nullopt;
        return colors_[static_cast<size_t>(index)];
    }

    void SetFormat() { formatChanged_ = true; }

    // The format names a font only when its name differs from the default font's. Runs in the
    // default font, or in an unknown font number, keep an empty name. Example: with \deff0 and
    // fonts 0 and 1 of the same name, \f1 text leaves the name empty.
    void SelectFont(int num)
    {
        State& s = Top();
        s.fontNum = num;
        s.format.font.clear();
        if (num != deff_) {
            // A font of the same name as the default one is the default font.
            const auto it = fonts_.find(num);
            const auto deff = fonts_.find(deff_);
            if (it != fonts_.end() && (deff == fonts_.end() || deff->second.name != it->second.name))
                s.format.font = it->second.name;
        }
        SetFormat();
    }

    void Word(const KwInfo& info, int param, bool hasParam, bool ignorable)
    {
        State& s = Top();
        // A toggle word without a parameter, or with a non-zero one, turns the effect on: \b turns
        // bold on, \b0 turns it off.
        const bool on = !hasParam || param != 0;
        // Destinations first: they decide where the rest of the group goes.
        switch (info.kw) {
        case Kw::FontTable: s.dest = Dest::FontTable; return;
        case Kw::ColorTable:
            s.dest = Dest::ColorTable;
            // A new colour table replaces any earlier one.
            colors_.clear();
            colorSet_ = false;
            red_ = green_ = blue_ = 0;
            return;
        case Kw::SkipDest: SkipGroup(); return;
        case Kw::PnText:
            s.dest = Dest::ListText;
            listHint_.clear();
            return;
        case Kw::ListText:
            s.dest = Dest::ListText;
            listHint_.clear();
            return;
        // Old-style numbering counts only in the body; a {\pn} inside another destination is
        // skipped. Until its own words say otherwise, it means decimal from 1.
        case Kw::Pn:
            if (s.dest != Dest::Body) {
                SkipGroup();
                return;
            }
            s.dest = Dest::Pn;
            s.para.list = ListKind::Decimal;
            s.para.listStart = 1;
            return;
        case Kw::ListTable: s.dest = Dest::ListTable; return;
        case Kw::ListOverrideTable: s.dest = Dest::ListOverride; return;
        case Kw::Field:
            // A second \field in the same group reuses that group's slot instead of adding
            // another.
            if (s.ownsField) {
                fields_.back().clear();
            } else {
                fields_.emplace_back();
                s.ownsField = true;
            }
            // Children inherit this index through Push, which lets their \fldinst and \fldrslt
            // find the instruction.
            s.field = static_cast<int>(fields_.size()) - 1;
            return;
        case Kw::FieldInst:
            // An instruction outside any field has nowhere to go, so its group is skipped.
            if (s.field < 0) {
                SkipGroup();
                return;
            }
            s.dest = Dest::FieldInst;
            return;
        case Kw::FieldResult:
            // The result's text takes the link read from the instruction collected so far, and
            // nested groups inherit it through Push.
            if (s.field >= 0) {
                std::u16string target = HyperlinkTarget(fields_[static_cast<size_t>(s.field)]);
                if (!target.empty()) {
                    s.format.link = std::move(target);
                    SetFormat();
                }
            }
            s.dest = Dest::Body;
            return;
        default: break;
        }
        // A known word after \* that was not handled as a destination above still drops its group.
        if (ignorable) {
            SkipGroup();
            return;
        }
        if (pendingSkip_ > 0 && info.kw != Kw::U && info.kw != Kw::Uc && info.kw != Kw::Bin) {
            --pendingSkip_;
            return;
        }
        switch (info.kw) {
        case Kw::Ansicpg:
            if (param > 0)
                docCodePage_ = param;
            // Bumping fontsVersion_ makes CodePage() recompute its cached answer.
            ++fontsVersion_;
            return;
        case Kw::Deff:
            deff_ = param;
            ++fontsVersion_;
            return;
        case Kw::Uc: s.uc = std::clamp(param, 0, 10); return;
        case Kw::U: {
            pendingSkip_ = 0;
            if (hasParam && param >= -32768 && param <= 65535)
                Char(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            pendingSkip_ = s.uc;
            return;
        }
        case Kw::Bin:
            // Binary data is never text; its bytes are jumped over.
            if (param > 0)
                SkipBytes(param);
            return;
        default: break;
        }
        switch (s.dest) {
        case Dest::FontTable: FontTableWord(info.kw, param); return;
        case Dest::ColorTable:
            // Components are clamped to 0..255. The entry itself is stored by the ';' that Char
            // sees.
            if (info.kw == Kw::Red)
                red_ = static_cast<uint8_t>(std::clamp(param, 0, 255)), colorSet_ = true;
            else if (info.kw == Kw::Green)
                green_ = static_cast<uint8_t>(std::clamp(param, 0, 255)), colorSet_ = true;
            else if (info.kw == Kw::Blue)
                blue_ = static_cast<uint8_t>(std::clamp(param, 0, 255)), colorSet_ = true;
            return;
        case Dest::Pn: PnWord(info.kw, param); return;
        case Dest::ListTable: ListTableWord(info.kw, param); return;
        case Dest::ListOverride:
            // \listoverride starts an entry, \listid names its list, and \ls maps the override
            // number to that list; BodyWord's \ls looks lists up through this map. Stores stop
            // once the map holds 4096 numbers.
            if (info.kw == Kw::ListOverride)
                overrideList_ = -1;
            else if (info.kw == Kw::ListId)
                overrideList_ = param;
            else if (info.kw == Kw::Ls && overrideList_ >= 0 && overrides_.size() < 4096)
                overrides_[param] = overrideList_;
            return;
        case Dest::FieldInst:
        case Dest::ListText:
            // Instruction and list-number text keep tabs and line breaks. A \f here only changes
            // which code page decodes their bytes.
            if (info.kw == Kw::Tab)
                Char(u'\t');
            else if (info.kw == Kw::Line)
                Char(kLineBreak);
            else if (info.kw == Kw::F)
                Top().fontNum = param;
            return;
        case Dest::Body: break;
        }
        BodyWord(info, param, on);
    }

    void FontTableWord(Kw kw, int param)
    {
        // Any font-table word may change a code page, so CodePage()'s cache is dropped.
        ++fontsVersion_;
        State& s = Top();
        if (kw == Kw::F) {
            // At most 4096 distinct font numbers are kept. A known number always passes, and its
            // entry restarts empty.
            if (fonts_.size() >= 4096 && !fonts_.count(param))
                return;
            curFont_ = param;
            s.fontNum = param;
            fonts_[param] = FontEntry {};
            fontNameDone_ = false;
            fontSpaces_ = 0;
        } else if (kw == Kw::Fcharset && curFont_ >= 0) {
            // \fcharset and \cpg both set the entry's code page; whichever comes later wins.
            const int cp = CharsetToCodePage(param);
            fonts_[curFont_].codePage = cp;
        } else if (kw == Kw::Cpg && curFont_ >= 0 && param > 0) {
            fonts_[curFont_].codePage = param;
        }
    }

    void PnWord(Kw kw, int param)
    {
        // Changes the numbering in the {\pn} group's own State; Pop copies the list kind and start
        // up to the paragraph.
        ParaFormat& p = Top().para;
        switch (kw) {
        case Kw::PnLvlBlt: p.list = ListKind::Bullet; break;
        case Kw::PnLvlBody:
        case Kw::PnLvlCont:
            // \pnlvlbody and \pnlvlcont only make sure some numbering is set; a kind chosen
            // earlier stays.
            if (p.list == ListKind::None)
                p.list = ListKind::Decimal;
            break;
        case Kw::PnDec: p.list = ListKind::Decimal; break;
        case Kw::PnLcLtr: p.list = ListKind::LowerAlpha; break;
        case Kw::PnUcLtr: p.list = ListKind::UpperAlpha; break;
        case Kw::PnLcRm: p.list = ListKind::LowerRoman; break;
        case Kw::PnUcRm: p.list = ListKind::UpperRoman; break;
        case Kw::PnStart: p.listStart = std::clamp(param, 0, 32767); break;
        default: break;
        }
    }

    void ListTableWord(Kw kw, int param)
    {
        // Only the first \listlevel of each \list is read, where listLevel_ is 1; deeper levels
        // count 2 and up. \listid stores listDef_ as it stands when the id is read.
        switch (kw) {
        case Kw::List:
            listDef_ = ListDef {};
            listLevel_ = 0;
            break;
        case Kw::ListLevel: ++listLevel_; break;
        case Kw::LevelNfc:
            if (listLevel_ == 1)
                listDef_.kind = FromLevelNfc(param);
            break;
        case Kw::LevelStartAt:
            if (listLevel_ == 1)
                listDef_.start = std::clamp(param, 0, 32767);
            break;
        case Kw::ListId:
            if (lists_.size() < 4096 || lists_.count(param))
                lists_[param] = listDef_;
            break;
        default: break;
        }
    }

    void BodyWord(const KwInfo& info, int param, bool on)
    {
        State& s = Top();
        CharFormat& f = s.format;
        ParaFormat& p = s.para;
        switch (info.kw) {
        case Kw::F: SelectFont(param); break;
        // Resets the character format and selects the default font, but keeps the hyperlink, so
        // plain text inside a field result stays linked.
        case Kw::Plain: {
            std::u16string link = std::move(f.link);
            f = CharFormat {};
            f.link = std::move(link);
            s.fontNum = deff_;
            SetFormat();
            break;
        }
        case Kw::Fs:
            // In half-points: \fs0 or no parameter gives 24 (12 pt), and larger values are capped
            // at 3276.
            f.halfPoints = param > 0 ? std::min(param, 3276) : 24;
            SetFormat();
            break;
        case Kw::Cf:
            f.color = ColorAt(param);
            SetFormat();
            break;
        case Kw::Highlight:
            f.highlight = ColorAt(param);
            SetFormat();
            break;
        case Kw::B:
            f.bold = on;
            SetFormat();
            break;
        case Kw::I:
            f.italic = on;
            SetFormat();
            break;
        case Kw::Ul:
            f.underline = on;
            SetFormat();
            break;
        case Kw::UlNone:
            f.underline = false;
            SetFormat();
            break;
        case Kw::Strike:
            f.strike = on;
            SetFormat();
            break;
        case Kw::Caps:
            f.caps = on;
            SetFormat();
            break;
        case Kw::Super:
            f.vertical = on ? VerticalAlign::Super : VerticalAlign::Normal;
            SetFormat();
            break;
        case Kw::Sub:
            f.vertical = on ? VerticalAlign::Sub : VerticalAlign::Normal;
            SetFormat();
            break;
        case Kw::NoSuperSub:
            f.vertical = VerticalAlign::Normal;
            SetFormat();
            break;
        case Kw::Up:
            f.vertical = param != 0 ? VerticalAlign::Super : VerticalAlign::Normal;
            SetFormat();
            break;
        case Kw::Dn:
            f.vertical = param != 0 ? VerticalAlign::Sub : VerticalAlign::Normal;
            SetFormat();
            break;
        case Kw::Pard: p = ParaFormat {}; break;
        case Kw::Ql: p.alignment = Alignment::Left; break;
        case Kw::Qc: p.alignment = Alignment::Center; break;
        case Kw::Qr: p.alignment = Alignment::Right; break;
        case Kw::Qj: p.alignment = Alignment::Justify; break;
        // Indents and line spacing may be negative; space before and after may not.
        case Kw::Li: p.leftIndent = std::clamp(param, -kMaxParam, kMaxParam); break;
        case Kw::Ri: p.rightIndent = std::clamp(param, -kMaxParam, kMaxParam); break;
        case Kw::Fi: p.firstIndent = std::clamp(param, -kMaxParam, kMaxParam); break;
        case Kw::Sb: p.spaceBefore = std::clamp(param, 0, kMaxParam); break;
        case Kw::Sa: p.spaceAfter = std::clamp(param, 0, kMaxParam); break;
        case Kw::Sl: p.lineSpacing = std::clamp(param, -kMaxParam, kMaxParam); break;
        case Kw::SlMult: p.lineMultiple = on; break;
        // \lsN goes through the override map to a list definition. An unknown N still numbers the
        // paragraph, as decimal with its current start.
        case Kw::Ls: {
            const auto o = overrides_.find(param);
            const auto l = o == overrides_.end() ? lists_.end() : lists_.find(o->second);
            if (l != lists_.end()) {
                p.list = l->second.kind;
                p.listStart = l->second.start;
            } else {
                p.list = ListKind::Decimal;
            }
            break;
        }
        // A row end closes a paragraph as well; cells become tabs.
        case Kw::Par:
        case Kw::Row: EndParagraph(); break;
        case Kw::Line: Char(kLineBreak); break;
        case Kw::Tab:
        case Kw::Cell: Char(u'\t'); break;
        case Kw::Special: Char(info.ch); break;
        default: break;
        }
    }

    // A run of text bytes.
    void Text()
    {
        // The fast path runs only in the body with no fallback pending. It reads bytes and \'hh
        // escapes until any other control word, brace or line break.
        const Dest dest = Top().dest;
        if (dest == Dest::Body && pendingSkip_ == 0) {
            // The common case: plain text in the body, decoded in one go.
            const char16_t* upper = nullptr;
            int codePage = -1;
            Run* run = nullptr;
            while (p_ < end_) {
                unsigned char b = static_cast<unsigned char>(*p_);
                // A \'hh inside text is folded in here: p_ moves 3 now and 1 more below.
                if (b == '\\' && end_ - p_ >= 4 && p_[1] == '\'' && HexValue(p_[2]) >= 0 && HexValue(p_[3]) >= 0) {
                    b = static_cast<unsigned char>(HexValue(p_[2]) * 16 + HexValue(p_[3]));
                    p_ += 3;
                } else if (b == '\\' || b == '{' || b == '}' || b == '\r' || b == '\n') {
                    break;
                }
                ++p_;
                // Control bytes other than tab are dropped.
                if (b < 0x20 && b != '\t')
                    continue;
                // The run is fetched only when a character is kept, so dropped bytes open no run.
                if (!run)
                    run = &CurrentRun();
                char16_t ch = b;
                if (b >= 0x80) {
                    // No control word can come between these bytes, so the font's code page is
                    // looked up once per call.
                    if (codePage < 0) {
                        codePage = CodePage();
                        upper = codePage == kSymbolPage ? nullptr : UpperHalf(codePage);
                    }
                    // The symbol page has no table pointer, so its bytes go through Decode.
                    ch = upper ? upper[b - 0x80] : Decode(b, codePage);
                }
                run->text.push_back(ch);
            }
            return;
        }
        // The slow path takes one byte and passes it through Char, so the destination decides
        // where it goes.
        const unsigned char b = static_cast<unsigned char>(*p_++);
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (b < 0x20 && b != '\t')
            return;
        Char(Decode(b, CodePage()));
    }

    Run& CurrentRun()
    {
        // A new run starts only when formatChanged_ is set and the format really differs from the
        // last run's. Clearing the flag lets the following characters append without comparing
        // formats.
        const CharFormat& f = Top().format;
        if (cur_.runs.empty() || (formatChanged_ && !(cur_.runs.back().format == f)))
            cur_.runs.push_back(Run {{}, f});
        formatChanged_ = false;
        return cur_.runs.back();
    }

    void Char(char16_t ch)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (ch < 0x20 && ch != u'\t')
            return;
        State& s = Top();
        switch (s.dest) {
        case Dest::Body: CurrentRun().text.push_back(ch); return;
        case Dest::FontTable: {
            // Text after the ';' or outside an entry is ignored.
            if (curFont_ < 0 || fontNameDone_)
                return;
            if (ch == u';') {
                fontNameDone_ = true;
                return;
            }
            // Spaces count only between words: a name never ends in one,
            // whether or not its ';' comes.
            std::u16string& name = fonts_[curFont_].name;
            // Blanks are counted, not appended, and are added only when another character follows.
            // Example: ' Foo  Bar ;' gives 'Foo  Bar'.
            if (ch == u' ' || ch == u'\t' || ch == kLineBreak) {
                if (!name.empty())
                    ++fontSpaces_;
                return;
            }
            // A character that would take the name past kMaxNameLength is dropped, and so are its
            // pending blanks.
            if (name.size() + fontSpaces_ + 1 > kMaxNameLength) {
                fontSpaces_ = 0; // the name is as long as it gets
                return;
            }
            name.append(fontSpaces_, u' ');
            fontSpaces_ = 0;
            name.push_back(ch);
            return;
        }
        case Dest::ColorTable:
            // ';' closes an entry. An entry with no component word is nullopt, so the empty first
            // entry in '\colortbl;' has no colour. At most 65536 entries are kept.
            if (ch == u';') {
                if (colors_.size() < 65536)
                    colors_.push_back(colorSet_ ? std::optional<Color>(Color {red_, green_, blue_}) : std::nullopt);
                colorSet_ = false;
                red_ = green_ = blue_ = 0;
            }
            return;
        case Dest::FieldInst: {
            // s.field is valid here, since Word sets Dest::FieldInst only when the group has a
            // field index.
            std::u16string& inst = fields_[static_cast<size_t>(s.field)];
            if (inst.size() < kMaxFieldInstruction)
                inst.push_back(ch);
            return;
        }
        case Dest::ListText:
            if (listHint_.size() < kMaxListHint)
                listHint_.push_back(ch);
            return;
        default: return;
        }
    }

    void EndParagraph()
    {
        // Uses the paragraph format of the innermost group when the paragraph ends, so format
        // words before \par apply to the whole paragraph.
        const ParaFormat& f = Top().para;
        Paragraph p;
        p.runs = std::move(cur_.runs);
        p.alignment = f.alignment;
        p.leftIndent = f.leftIndent;
        p.rightIndent = f.rightIndent;
        p.firstIndent = f.firstIndent;
        p.spaceBefore = f.spaceBefore;
        p.spaceAfter = f.spaceAfter;
        p.lineSpacing = f.lineSpacing;
        p.lineMultiple = f.lineMultiple;
        p.list = f.list;
        p.listStart = f.listStart;
        // A paragraph with no numbering word but with \listtext or \pntext text takes its list
        // from that text.
        if (p.list == ListKind::None && !listHint_.empty())
            ListFromHint(p);
        if (p.list == ListKind::None || p.list == ListKind::Bullet)
            p.listStart = 1; // only numbers have a start
        // Without a spacing value the multiple flag has no meaning, so it is cleared.
        if (p.lineSpacing == 0)
            p.lineMultiple = false;
        doc_.paragraphs.push_back(std::move(p));
        cur_.runs.clear();
        // The number text belonged to the paragraph just ended.
        listHint_.clear();
        formatChanged_ = true;
    }

    // Only the text of the number (\listtext, \pntext) tells the list.
    void ListFromHint(Paragraph& p) const
    {
        size_t i = 0;
        while (i < listHint_.size() && IsSpace16(listHint_[i]))
            ++i;
        if (i == listHint_.size())
            return;
        const char16_t c = listHint_[i];
        if (c >= u'0' && c <= u'9') {
            int n = 0;
            // Reads digits while n is below 10000, so at most five count. Example: '12.' gives
            // decimal from 12, and '123456' gives 12345.
            while (i < listHint_.size() && listHint_[i] >= u'0' && listHint_[i] <= u'9' && n < 10000)
                n = n * 10 + (listHint_[i++] - u'0');
            p.list = ListKind::Decimal;
            p.listStart = std::min(n, 32767); // as \pnstart and \levelstartat
        } else if (c == u'\u2022' || c == u'\u00B7' || c == u'\u25CF' || c == u'\uF0B7' || c == u'o' || c == u'\u25AA'
                   || c == u'-' || c == u'\u2013') {
            p.list = ListKind::Bullet;
        }
    }

    // Read position; it only moves forward, towards end_.
    const char* p_;
    const char* end_;
    // One State per open group, the outermost first.
    std::vector<State> stack_;
    Document doc_;
    // The paragraph being collected; only its runs are used.
    Paragraph cur_;
    // Set when the format may have changed since the last run was opened; CurrentRun clears it.
    bool formatChanged_ = true;
    // Set by \* and taken by the next control word.
    bool ignorable_ = false;
    int pendingSkip_ = 0;
    // From \ansicpg; used for fonts with no code page of their own.
    int docCodePage_ = 1252;
    // The default font number, from \deff.
    int deff_ = 0;
    std::unordered_map<int, FontEntry> fonts_;
    // The font-table entry that receives \fcharset, \cpg and name text; -1 outside the table.
    int curFont_ = -1;
    // Set by the ';' that ends a font name; later text for that entry is ignored.
    bool fontNameDone_ = false;
    size_t fontSpaces_ = 0; // spaces not yet added to the font name
    // The code page of the last font asked for, until the fonts change.
    unsigned fontsVersion_ = 0;
    // Starts unequal to fontsVersion_, so the first CodePage() call computes the answer.
    unsigned cachedVersion_ = ~0u;
    int cachedFont_ = 0;
    int cachedCodePage_ = 0;
    // The colour table by index; nullopt for entries with no component.
    std::vector<std::optional<Color>> colors_;
    bool colorSet_ = false;
    uint8_t red_ = 0, green_ = 0, blue_ = 0;
    // Instruction text of each open field, the innermost last.
    std::vector<std::u16string> fields_;
    std::u16string listHint_;
    // List definitions by \listid.
    std::unordered_map<int, ListDef> lists_;
    // Override number from \ls to \listid.
    std::unordered_map<int, int> overrides_;
    // The \list being read; stored under its \listid.
    ListDef listDef_;
    int listLevel_ = 0;
    // List id of the override being read; -1 until its \listid.
    int overrideList_ = -1;
};

std::string Roman(int n, bool upper)
{
    // The subtractive pairs sit among the values, so the greedy loop writes 1994 as m, cm, xc, iv:
    // mcmxciv.
    static const std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                         {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                         {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string s;
    // Numbers outside 1..3999 fall back to decimal digits.
    if (n <= 0 || n > 3999)
        return std::to_string(n);
    for (const auto& [value, text] : kParts)
        while (n >= value) {
            s += text;
            n -= value;
        }
    // All parts are lower-case ASCII letters, so subtracting 32 raises them.
    if (upper)
        for (char& c : s)
            c = static_cast<char>(c - 32);
    return s;
}

std::string Letters(int n, bool upper)
{
    // Bijective base 26: 1 is a, 26 is z, 27 is aa. Example 28: n becomes 27, 27 % 26 = 1 gives b,
    // and n becomes 1; then n 0 gives a, so ab. Zero and negative numbers stay decimal.
    if (n <= 0)
        return std::to_string(n);
    std::string s;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char>((upper ? 'A' : 'a') + n % 26));
        n /= 26;
    }
    return s;
}

} // namespace

// Decodes one byte without the symbol-font case: kSymbolPage and any page UpperHalf does not list
// decode through kCp1252.
char16_t DecodeByte(unsigned char byte, int codePage)
{
    if (byte < 0x80)
        return byte;
    return UpperHalf(codePage)[byte - 0x80];
}

Document ReadRtf(std::string_view rtf)
{
    return Reader(rtf).Parse();
}

// Gives marker text in UTF-8. Numbered kinds end with a dot, so UpperRoman 4 gives IV.
std::string ListMarker(ListKind kind, int number)
{
    switch (kind) {
    case ListKind::None: return {};
    case ListKind::Bullet: return "\xE2\x80\xA2";
    case ListKind::Decimal: return std::to_string(number) + ".";
    case ListKind::LowerAlpha: return Letters(number, false) + ".";
    case ListKind::UpperAlpha: return Letters(number, true) + ".";
    case ListKind::LowerRoman: return Roman(number, false) + ".";
    case ListKind::UpperRoman: return Roman(number, true) + ".";
    }
    return {};
}

std::string PlainTextUtf8(const Document& doc)
{
    std::string out;
    int number = 0;
    ListKind previous = ListKind::None;
    for (const Paragraph& p : doc.paragraphs) {
        if (p.list != ListKind::None) {
            // The counter goes on while consecutive paragraphs share a list kind, and restarts at
            // listStart otherwise. An unnumbered paragraph in between also restarts it. Example:
            // decimal, decimal, plain, decimal with start 5 give 1., 2., no marker, 5.
            number = p.list == previous ? number + 1 : p.listStart;
            out += ListMarker(p.list, number);
            out += ' ';
        }
        previous = p.list;
        const std::u16string text = p.Text();
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            // Line breaks inside a paragraph become newlines; each paragraph also ends with one.
            if (c == kLineBreak) {
                out += '\n';
                continue;
            }
            // A surrogate pair becomes one code point; a lone surrogate is passed on as it is.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            AppendUtf8(out, c);
        }
        out += '\n';
    }
    return out;
}

} // namespace corvane::rtf
