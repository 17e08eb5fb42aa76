/*
 * Converts between Windows-1251 bytes and Unicode and applies the code page's case rules.
 * ToUnicode and FromUnicode map single bytes through the 0xC0-0xFF Cyrillic block and the kHigh
 * table. The public converters build UTF-8, UTF-16 or Windows-1251 text on these, with NextUtf8
 * decoding and checking one sequence at a time. Case mapping, case-free comparison and search all
 * read the upper and lower tables of one CaseTables, which Cases() builds on first use.
 */
#include "base/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

// Unicode code points of the bytes 0x80..0xBF (0xC0..0xFF are U+0410..U+044F).
// 0x98 has no character; it maps to U+0098 so that it survives a round trip.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t ToUnicode(unsigned char b)
{
    // Three ranges: ASCII stays as is, 0xC0-0xFF maps in order to U+0410-U+044F (0xC1 gives
    // U+0411), and the rest goes through kHigh.
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return static_cast<char16_t>(0x0410 + (b - 0xC0));
    return kHigh[b - 0x80];
}

// Inverse of ToUnicode. It searches the 64 kHigh entries one by one and returns -1 for a code
// point the code page lacks, such as U+00E9.
int FromUnicode(char32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<int>(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

struct CaseTables {
    std::array<unsigned char, 256> upper {};
    std::array<unsigned char, 256> lower {};
    CaseTables()
    {
        // Starts as the identity so that bytes with no case partner, such as digits and signs, map
        // to themselves. pair() then sets both directions for each letter pair.
        for (int i = 0; i < 256; ++i)
            upper[i] = lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int lo, int up) {
            upper[lo] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(lo);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c, c - 32);
        // Lowercase Cyrillic lies 32 above uppercase, as in ASCII: 0xE0 pairs with 0xC0.
        for (int c = 0xE0; c <= 0xFF; ++c)
            pair(c, c - 32);
        // Letters outside the two blocks: ё, ђ, ѓ, љ, њ, ќ, ћ, џ, ў, ј, ґ, є, і, ї, ѕ.
        const int pairs[][2] = {{0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3},
                                {0xB4, 0xA5}, {0xBA, 0xAA}, {0xB3, 0xB2}, {0xBF, 0xAF}, {0xBE, 0xBD}};
        for (const auto& p : pairs)
            pair(p[0], p[1]);
    }
};

const CaseTables& Cases()
{
    // Built once, on the first call; C++ runs this initialization only once even with concurrent
    // callers.
    static const CaseTables tables;
    return tables;
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances
// i, or returns 0xFFFFFFFF for an invalid byte (advancing by one).
char32_t NextUtf8(std::string_view text, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFFFFFF;
    }
    // The sequence needs bytes i+1 to i+extra. When the last of them would lie at or past the end,
    // only the lead byte is rejected.
    if (i + extra >= text.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFF;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. C0 80 decodes to 0, which is
    // below kMin[1] = 0x80, so it is invalid; C3 A9 decodes to 0xE9 and is accepted.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFFFFFF;
    }
    i += extra + 1;
    return c;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    // Emits 1 to 4 bytes by range: U+0410 gives D0 90.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    // Each byte becomes at most three UTF-8 bytes, so twice the size is only a starting capacity.
    out.reserve(text.size() * 2);
    for (char ch : text)
        AppendUtf8(out, ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text)
        out += ToUnicode(static_cast<unsigned char>(ch));
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8, bool& lossy)
{
    std::string out;
    out.reserve(utf8.size());
    lossy = false;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        // An invalid sequence and an unmappable code point each give one '?' and set lossy.
        // Invalid input advances one byte, so E0 41 yields "?A".
        const int b = c == 0xFFFFFFFF ? -1 : FromUnicode(c);
        if (b < 0) {
            out += '?';
            lossy = true;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    bool lossy = false;
    return Utf8ToCp1251(utf8, lossy);
}

std::string Utf16ToCp1251(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A valid high-low pair is one character above U+FFFF, so its two units yield one '?'. A
        // lone surrogate reaches FromUnicode and also becomes '?'.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            ++i; // a surrogate pair is never representable
            out += '?';
            continue;
        }
        const int b = FromUnicode(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
        if (NextUtf8(bytes, i) == 0xFFFFFFFF)
            return false;
    return true;
}

std::string SystemTextToCp1251(std::string_view text)
{
    // ASCII-only text is valid UTF-8 and converts to itself. Bytes that fail the check are kept as
    // they are.
    return IsValidUtf8(text) ? Utf8ToCp1251(text) : std::string(text);
}

char UpperChar(char c)
{
    return static_cast<char>(Cases().upper[static_cast<unsigned char>(c)]);
}
char LowerChar(char c)
{
    return static_cast<char>(Cases().lower[static_cast<unsigned char>(c)]);
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    // Orders by upper-case byte value as unsigned, so Cyrillic letters sort after Latin. On a tie
    // the shorter text comes first: "ab" sorts before "ABC".
    const auto& up = Cases().upper;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = up[static_cast<unsigned char>(a[i])];
        const int cb = up[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Checking the size first skips the byte loop for texts of different length.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle)
{
    // An empty needle is found in any haystack, including an empty one.
    if (needle.empty())
        return true;
    if (needle.size() > haystack.size())
        return false;
    const auto& up = Cases().upper;
    const unsigned char first = up[static_cast<unsigned char>(needle[0])];
    // Plain search: only positions whose first byte matches, ignoring case, are compared further.
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (up[static_cast<unsigned char>(haystack[i])] != first)
            continue;
        size_t k = 1;
        while (k < needle.size()
               && up[static_cast<unsigned char>(haystack[i + k])] == up[static_cast<unsigned char>(needle[k])])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

int CompareBytes(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares bytes as unsigned char; the call is skipped when either text is empty.
    const int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (r != 0)
        return r < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace corvane
