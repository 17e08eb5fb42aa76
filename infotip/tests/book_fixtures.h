// Book files for the tip tests, written byte by byte in the layout of the
// program's book header, and the table of files with their expected tips.
// Shared by the native tests and the test program that runs under Wine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

// A text as the book stores it: the shortest length prefix, then the bytes.
std::string Text(std::string_view cp1251);
// A UTF-16 text behind the 0xFF 0xFFFE marker.
std::string WideText(std::u16string_view text);

// Header fields in file order; texts are already encoded (Text/WideText or
// hand-made bytes).
struct Header {
    std::string signature = Text("CVB");
    std::uint16_t version = 1;
    std::string author = Text("");
    std::string company = Text("");
    std::string comment = Text("");
    std::string password = Text("");
    std::uint32_t isProtected = 0;
    std::int32_t nextId = 1;
    std::int32_t selectedGroupId = 0;
};

// The header up to and including the modification time (54 bytes when all
// texts are empty).
std::string HeaderBytes(const Header& header);

struct Stamp {
    int year, month, day, hour, minute, second;
};

struct TipCase {
    std::string label;
    std::string fileName; // UTF-8
    std::string content; // the file starts with these bytes ...
    std::uint64_t size; // ... and is extended with zero bytes to this length
    Stamp modified; // last-write time, UTC
    std::string expected; // UTF-8; empty: the tip is empty
};

std::vector<TipCase> TipCases();

} // namespace fixtures
