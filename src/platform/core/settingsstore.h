// Where the user's settings are kept: the system's settings store in the
// program, a map in tests.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // False when the value is missing (or cannot be read as that type).
    virtual bool ReadInt(const std::string& name, int64_t& value) = 0;
    // Texts are Windows-1251; paths are native bytes (`path` tells which).
    virtual bool ReadString(const std::string& name, std::string& value, bool path) = 0;
    virtual void WriteInt(const std::string& name, int64_t value) = 0;
    virtual void WriteString(const std::string& name, const std::string& value, bool path) = 0;
};

} // namespace corvane::platform
