// Subcommands of corvane-book. Each source file registers its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::tool {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage; // shown by --help
    const char* summary; // one line
    std::function<int(const Args&)> run;
};

// Registers a command at start-up: static const bool r = Register({...});
bool Register(Command command);

// Helpers shared by the commands.
// Prints a Windows-1251 text as UTF-8.
void Print(const std::string& cp1251);
void PrintLine(const std::string& cp1251);
// Prints "corvane-book: <text>" to standard error (text in Windows-1251).
int Error(const std::string& cp1251, int code = 1);
int UsageError(const std::string& message);

// Option parsing: takes "--name value" out of args; returns true when given.
bool TakeOption(Args& args, const std::string& name, std::string& value);
bool TakeFlag(Args& args, const std::string& name);

// Converts a command-line text (UTF-8) to the book's encoding.
std::string Arg(const std::string& utf8);

} // namespace corvane::tool
