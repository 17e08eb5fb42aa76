// Text rules shared by the whole program. Stored and shown texts are
// Windows-1251 bytes held in std::string; conversion to other encodings
// happens only at the edges (files of other encodings, the screen, the
// terminal).
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Windows-1251 <-> Unicode. A character that Windows-1251 cannot hold
// becomes '?'. Invalid UTF-8 bytes become '?' as well.
std::string Cp1251ToUtf8(std::string_view text);
std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf8ToCp1251(std::string_view utf8);
std::string Utf16ToCp1251(std::u16string_view utf16);
// Like Utf8ToCp1251, and tells whether any character had to be replaced.
std::string Utf8ToCp1251(std::string_view utf8, bool& lossy);
// Shorthand for program texts written in the source as UTF-8 literals.
inline std::string Cp(std::string_view utf8)
{
    return Utf8ToCp1251(utf8);
}

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// A text from the system (a file name, a path, a command-line argument):
// converted when it is valid UTF-8, otherwise taken as Windows-1251 bytes.
std::string SystemTextToCp1251(std::string_view text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Code-page case rules of Windows-1251 (Latin, Cyrillic, "ё" and the other
// letters of the code page).
char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Comparison without regard to case: <0, 0, >0 like strcmp, on upper-cased
// bytes in code-page order.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool ContainsNoCase(std::string_view haystack, std::string_view needle);

// Case-sensitive comparison of byte strings in code-page order (bytes as
// unsigned values, a prefix sorts first).
int CompareBytes(std::string_view a, std::string_view b);

} // namespace corvane
