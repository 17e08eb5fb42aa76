// The one place where the program's texts meet Qt's. Program texts are
// Windows-1251 std::string; file paths are the system's own bytes (UTF-8).
#pragma once

#include <QString>

#include <string>

namespace corvane::app {

// Windows-1251 text <-> QString.
QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
// A program text by its string-table number.
QString QStr(int id);

// File path (native bytes) <-> QString.
QString PathToQ(const std::string& path);
std::string PathFromQ(const QString& path);

} // namespace corvane::app
