// JSON texts for the commands that print JSON.
#pragma once

#include <string>

namespace corvane::tool {

// A Windows-1251 text as a JSON string (UTF-8, quoted and escaped).
std::string JsonString(const std::string& cp1251);

} // namespace corvane::tool
