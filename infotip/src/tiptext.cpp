/*
 * Builds the info tip text in Windows-1251 and provides the conversions between that code page,
 * UTF-8 and UTF-16. ByteSource::Read counts down the bytes left so that ReadText can reject a
 * length prefix larger than the rest of the file before allocating for it. ReadHeaderFields calls
 * ReadText in header order: signature, then version, author, company and comment. BuildTip joins
 * the fixed labels, the size from FormatSize and the UTC stamp, then adds the header fields for
 * files of 66 bytes or more. The result stays Windows-1251 until the caller converts it, for
 * example with Cp1251ToUtf8.
 */
#include "tiptext.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace glintro {

// ---------------------------------------------------------------------------
// Windows-1251

namespace {

// Unicode code points of the bytes 0x80..0xFF.  0x98 has no character in
// the code page; like the Windows conversion functions it maps to U+0098.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402,
    0x0403,
    0x201A,
    0x0453,
    0x201E,
    0x2026,
    0x2020,
    0x2021, // 80
    0x20AC,
    0x2030,
    0x0409,
    0x2039,
    0x040A,
    0x040C,
    0x040B,
    0x040F, // 88
    0x0452,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014, // 90
    0x0098,
    0x2122,
    0x0459,
    0x203A,
    0x045A,
    0x045C,
    0x045B,
    0x045F, // 98
    0x00A0,
    0x040E,
    0x045E,
    0x0408,
    0x00A4,
    0x0490,
    0x00A6,
    0x00A7, // A0
    0x0401,
    0x00A9,
    0x0404,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x0407, // A8
    0x00B0,
    0x00B1,
    0x0406,
    0x0456,
    0x0491,
    0x00B5,
    0x00B6,
    0x00B7, // B0
    0x0451,
    0x2116,
    0x0454,
    0x00BB,
    0x0458,
    0x0405,
    0x0455,
    0x0457, // B8
    // C0..FF: А..я in alphabetical order (U+0410..U+044F)
    0x0410,
    0x0411,
    0x0412,
    0x0413,
    0x0414,
    0x0415,
    0x0416,
    0x0417,
    0x0418,
    0x0419,
    0x041A,
    0x041B,
    0x041C,
    0x041D,
    0x041E,
    0x041F,
    0x0420,
    0x0421,
    0x0422,
    0x0423,
    0x0424,
    0x0425,
    0x0426,
    0x0427,
    0x0428,
    0x0429,
    0x042A,
    0x042B,
    0x042C,
    0x042D,
    0x042E,
    0x042F,
    0x0430,
    0x0431,
    0x0432,
    0x0433,
    0x0434,
    0x0435,
    0x0436,
    0x0437,
    0x0438,
    0x0439,
    0x043A,
    0x043B,
    0x043C,
    0x043D,
    0x043E,
    0x043F,
    0x0440,
    0x0441,
    0x0442,
    0x0443,
    0x0444,
    0x0445,
    0x0446,
    0x0447,
    0x0448,
    0x0449,
    0x044A,
    0x044B,
    0x044C,
    0x044D,
    0x044E,
    0x044F,
};

// Searches the 128 table entries in order for one equal to cp; a match at index i gives byte 0x80
// + i. For example, U+0410 sits at index 0x40 and gives 0xC0. Code points not in the table become
// '?', and so do surrogates and anything above U+FFFF, which no char16_t entry can equal.
char CodePointToCp1251(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
        if (kCp1251High[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Encodes by range. For example, U+0416 (below 0x800) gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 =
// 0x96. Its only caller passes ASCII or table values, all below 0x10000, so the four-byte branch
// is not reached from this file.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

char32_t Cp1251ToCodePoint(unsigned char byte)
{
    // For bytes of 0x80 and up, the index byte - 0x80 runs from 0 to 127 and stays inside the
    // table.
    return byte < 0x80 ? char32_t {byte} : char32_t {kCp1251High[byte - 0x80]};
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    // Two bytes per input byte covers the Cyrillic letters; table entries at U+0800 and above take
    // three, and the string then grows as needed.
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

// Decodes UTF-8 by hand and maps each code point back. For example, "ё" is D1 91: lead 0xD1 gives
// extra 1 and cp 0x11, then (0x11 << 6) | 0x11 = 0x451, which the table holds at byte 0xB8. A byte
// that cannot start a sequence becomes one '?'.
std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= extra && i + j < text.size(); ++j) {
            const auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The loop stopped early because a continuation byte was missing or the text ended. The
        // lead and the valid continuations are skipped, and the byte that broke the sequence is
        // read again as a new lead.
        if (j <= extra) { // sequence cut short
            out += '?';
            i += j;
            continue;
        }
        out += CodePointToCp1251(cp);
        i += extra + 1;
    }
    return out;
}

std::string Utf16ToCp1251(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate is paired only with a low surrogate right after it, and both units
        // become one '?'. A lone surrogate goes to CodePointToCp1251, which also gives '?'.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i; // a character beyond the BMP: never in the code page
            out += '?';
        } else {
            out += CodePointToCp1251(unit);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading the header

bool ByteSource::Read(void* dst, std::size_t n)
{
    // A request beyond the remaining length fails without reading anything, and left_ stays as it
    // was.
    if (n > left_)
        return false;
    // After a failed ReadRaw, left_ is set to 0, so every later Read of a nonzero count fails at
    // once. Read(0) still succeeds.
    if (n != 0 && !ReadRaw(dst, n)) {
        left_ = 0;
        return false;
    }
    left_ -= n;
    return true;
}

// Read has already checked n against left_, which started at the view's size, so pos_ + n never
// passes the end of bytes_.
bool MemorySource::ReadRaw(void* dst, std::size_t n)
{
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

namespace {

// Assembles a little-endian integer by taking the bytes from the last to the first, shifting the
// value left by 8 each time. For example, bytes 01 02 read as a uint16 give 0x0201.
template <typename T> bool ReadLittle(ByteSource& src, T& value)
{
    unsigned char bytes[sizeof(T)];
    if (!src.Read(bytes, sizeof bytes))
        return false;
    value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = static_cast<T>((value << 8) | bytes[i]);
    return true;
}

} // namespace

std::optional<std::string> ReadText(ByteSource& src)
{
    // Length prefix: one byte below 0xFF; else 0xFF and a u16 below 0xFFFE;
    // else u32 below 0xFFFFFFFF; else u64.  The u16 0xFFFE marks a UTF-16
    // text whose own prefix (counting 16-bit units) follows.
    bool wide = false;
    std::uint64_t length = 0;
    for (;;) {
        std::uint8_t b8 = 0;
        if (!ReadLittle(src, b8))
            return std::nullopt;
        if (b8 < 0xFF) {
            length = b8;
            break;
        }
        std::uint16_t b16 = 0;
        if (!ReadLittle(src, b16))
            return std::nullopt;
        // After the 0xFFFE marker, the loop starts over with a fresh one-byte prefix, which now
        // counts 16-bit units. For example, FF FE FF 05 means 5 units, that is 10 bytes.
        if (b16 == 0xFFFE) {
            wide = true;
            continue;
        }
        if (b16 < 0xFFFF) {
            length = b16;
            break;
        }
        std::uint32_t b32 = 0;
        if (!ReadLittle(src, b32))
            return std::nullopt;
        if (b32 < 0xFFFFFFFFu) {
            length = b32;
            break;
        }
        if (!ReadLittle(src, length))
            return std::nullopt;
        break;
    }

    // Nothing is allocated for more bytes than the file still holds.
    const std::uint64_t unitSize = wide ? 2 : 1;
    // Dividing Left() avoids multiplying the length, which could wrap. For example,
    // 0x8000000000000001 units times 2 would wrap to 2 and pass the check.
    if (length > src.Left() / unitSize)
        return std::nullopt;
    const auto count = static_cast<std::size_t>(length);

    if (!wide) {
        std::string text(count, '\0');
        if (!src.Read(text.data(), count))
            return std::nullopt;
        return text;
    }
    std::string raw(count * 2, '\0');
    if (!src.Read(raw.data(), raw.size()))
        return std::nullopt;
    // Each unit is stored low byte first.
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i])
                                         | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    return Utf16ToCp1251(units);
}

// Fields are moved into place only after all three texts have been read, so a header that ends
// early yields nullopt and no partial result.
std::optional<HeaderFields> ReadHeaderFields(ByteSource& src)
{
    HeaderFields fields;
    if (!ReadText(src))
        return std::nullopt; // signature; its value is not checked
    if (!ReadLittle(src, fields.version))
        return std::nullopt;
    auto author = ReadText(src);
    if (!author)
        return std::nullopt;
    auto company = ReadText(src);
    if (!company)
        return std::nullopt;
    auto comment = ReadText(src);
    if (!comment)
        return std::nullopt;
    fields.author = std::move(*author);
    fields.company = std::move(*company);
    fields.comment = std::move(*comment);
    return fields;
}

// ---------------------------------------------------------------------------
// The tip

namespace {

// Only the part after the last separator is examined, and rfind takes the last dot. So
// "book.cvb.bak" has the extension "bak", and a name without a dot fails. The case folding covers
// only ASCII letters.
template <typename Char> bool HasBookExtensionImpl(std::basic_string_view<Char> path, bool backslashIsSeparator)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == Char('/') || (backslashIsSeparator && path[i] == Char('\\')))
            start = i + 1;
    }
    const auto name = path.substr(start);
    const auto dot = name.rfind(Char('.'));
    if (dot == decltype(name)::npos)
        return false;
    const auto ext = name.substr(dot + 1);
    if (ext.size() != 3)
        return false;
    const char lower[] = "cvb";
    for (std::size_t i = 0; i < 3; ++i) {
        Char c = ext[i];
        if (c >= Char('A') && c <= Char('Z'))
            c = static_cast<Char>(c - Char('A') + Char('a'));
        if (c != Char(lower[i]))
            return false;
    }
    return true;
}

// The fixed parts of the tip, in Windows-1251.
struct Labels {
    // The label ends with a blank because the size number is appended directly after it.
    std::string type = Utf8ToCp1251("Тип: Документ Corvane\nРазмер: ");
    std::string bytes = Utf8ToCp1251(" байт");
    std::string kb = Utf8ToCp1251(" КБ");
    std::string mb = Utf8ToCp1251(" МБ");
    std::string changed = Utf8ToCp1251("Изменен: ");
    std::string version = Utf8ToCp1251("Версия файла: ");
    std::string author = Utf8ToCp1251("Автор: ");
    std::string company = Utf8ToCp1251("Организация: ");
    std::string comment = Utf8ToCp1251("Комментарий: ");
    std::string none = Utf8ToCp1251("нет данных");
};

// A function-local static, built on the first call, so the UTF-8 literals are converted only once.
const Labels& GetLabels()
{
    static const Labels labels;
    return labels;
}

// "%02d" pads to two digits, so 5 gives "05"; larger values print in full within the buffer.
std::string TwoDigits(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// Skips any blank whose predecessor in the output is already a blank, so each run of blanks
// shrinks to a single blank.
void CollapseDoubleBlanks(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    text = std::move(out);
}

} // namespace

bool HasBookExtension(std::string_view path, bool backslashIsSeparator)
{
    return HasBookExtensionImpl(path, backslashIsSeparator);
}

bool HasBookExtension(std::wstring_view path, bool backslashIsSeparator)
{
    return HasBookExtensionImpl(path, backslashIsSeparator);
}

std::string FormatSize(std::uint64_t length, std::uint64_t unit)
{
    // Exact integer arithmetic, so that the result does not depend on the C
    // library's printf (their rounding of exact halves differs).
    const std::uint64_t whole = length / unit;
    const std::uint64_t rest10 = (length % unit) * 10; // < 10 * unit, no overflow
    // Example: length 1536, unit 1024 gives whole 1 and rest10 5120, so tenths = 10 + 5 = 15 with
    // remainder 0, which prints "1.5". For length 1280, tenths is 12 with remainder 512; 2 * 512
    // equals 1024 and 12 is even, so the result stays 1.2.
    std::uint64_t tenths = whole * 10 + rest10 / unit;
    const std::uint64_t remainder = rest10 % unit;
    if (remainder * 2 > unit || (remainder * 2 == unit && tenths % 2 == 1))
        ++tenths;
    std::string number = std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10);
    // The padded number, for example "  1.5", follows the label's trailing blank.
    // CollapseDoubleBlanks later shrinks those blanks back to one.
    if (number.size() < 5)
        number.insert(0, 5 - number.size(), ' ');
    return number;
}

std::string BuildTip(bool isBook, std::uint64_t length, const UtcStamp& modified, ByteSource& header)
{
    // Files that are not books get an empty text, which main prints as nothing.
    if (!isBook)
        return {};

    const Labels& labels = GetLabels();
    std::string text = labels.type;
    // The unit is chosen before rounding, so 1048575 bytes stays in KB and prints 1024.0.
    if (length < 1024) {
        text += std::to_string(length) + labels.bytes;
    } else if (length < 1048576) {
        text += FormatSize(length, 1024) + labels.kb;
    } else {
        text += FormatSize(length, 1048576) + labels.mb;
    }
    // This must run before the date is added, because the date uses dots. At this point only the
    // size number contains a '.'.
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }

    text += '\n';
    text += labels.changed;
    text += TwoDigits(modified.day) + '.' + TwoDigits(modified.month) + '.' + std::to_string(modified.year) + ' '
            + TwoDigits(modified.hour) + ':' + TwoDigits(modified.minute);

    // Only the padding of the number can produce double blanks here; texts
    // from the header are appended afterwards and keep their blanks.
    CollapseDoubleBlanks(text);

    // Files under 66 bytes show only the size and date lines, and the header source is never read.
    if (length >= 66) {
        if (const auto fields = ReadHeaderFields(header)) {
            // An empty header text is shown as labels.none.
            const auto value = [&](const std::string& s) -> const std::string& { return s.empty() ? labels.none : s; };
            // The version prints as an integer followed by ".0", so version 2 shows as "2.0".
            text += '\n' + labels.version + std::to_string(fields->version) + ".0";
            text += '\n' + labels.author + value(fields->author);
            text += '\n' + labels.company + value(fields->company);
            text += '\n' + labels.comment + value(fields->comment);
        }
    }
    return text;
}

} // namespace glintro
