/*
 * Turns a Windows-1251 text into a quoted JSON string literal. It converts to UTF-8 first and then
 * escapes byte by byte, so multibyte UTF-8 sequences, whose bytes are all 0x80 or above, pass
 * through unchanged.
 */
#include "tool/json.h"

#include "base/text.h"

#include <cstdio>

namespace corvane::tool {

std::string JsonString(const std::string& cp1251)
{
    const std::string s = Cp1251ToUtf8(cp1251);
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace corvane::tool
