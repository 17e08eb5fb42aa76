// corvane-book: the command-line tool for books.
#include "tool/command.h"

#include "book/bookfile.h"
#include "base/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>

namespace corvane::tool {

namespace {
// A function-local static, so Register, called from other files' static initializers, finds the
// map built whatever the order of initialization; std::map keeps the commands sorted by name.
std::map<std::string, Command>& Registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

void PrintHelp(std::FILE* to)
{
    std::fprintf(to, "Usage: corvane-book COMMAND [ARGS]\n\n"
                     "Reads, checks and converts Corvane books (.cvb).\n"
                     "Texts are printed as UTF-8. Protected books take --password P\n"
                     "(without it the tool asks on the terminal).\n\nCommands:\n");
    // The commands are listed in name order; usage is padded to 58 columns so the summaries line
    // up.
    for (const auto& [name, cmd] : Registry())
        std::fprintf(to, "  %-58s %s\n", cmd.usage, cmd.summary);
}
} // namespace

bool Register(Command command)
{
    // emplace keeps the first command of a name and drops a later one with the same name; the true
    // result only lets the call initialize a static bool.
    Registry().emplace(command.name, std::move(command));
    return true;
}

void Print(const std::string& cp1251)
{
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void PrintLine(const std::string& cp1251)
{
    Print(cp1251);
    std::fputc('\n', stdout);
}

int Error(const std::string& cp1251, int code)
{
    // Flushes what the command printed so far, so that it comes out before the message when both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "corvane-book: %s\n", Cp1251ToUtf8(cp1251).c_str());
    return code;
}

int UsageError(const std::string& message)
{
    // Unlike Error, the message is printed as it is, without conversion from Windows-1251, and the
    // exit code is 2.
    std::fprintf(stderr, "corvane-book: %s\nTry 'corvane-book --help'.\n", message.c_str());
    return 2;
}

bool TakeOption(Args& args, const std::string& name, std::string& value)
{
    for (size_t i = 0; i < args.size(); ++i) {
        // Both forms are taken: "--name value", where the pair is erased, and "--name=value". A
        // "--name" that is the last argument has no value after it, so it is not taken and stays
        // in args.
        if (args[i] == name && i + 1 < args.size()) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            return true;
        }
        if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool TakeFlag(Args& args, const std::string& name)
{
    // Only the first occurrence of the flag is removed.
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}

std::string Arg(const std::string& utf8)
{
    return SystemTextToCp1251(utf8);
}

} // namespace corvane::tool

int main(int argc, char** argv)
{
    using namespace corvane::tool;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintHelp(stdout);
        // No command at all is a usage error (2); asking for help succeeds (0).
        return argc < 2 ? 2 : 0;
    }
    const auto it = Registry().find(argv[1]);
    if (it == Registry().end())
        return UsageError(std::string("unknown command '") + argv[1] + "'");
    Args args(argv + 2, argv + argc);
    // A --help anywhere after the command prints that command's usage instead of running it.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::printf("Usage: corvane-book %s\n%s\n", it->second.usage, it->second.summary);
        return 0;
    }
    // Diagnostics of the book file code go to standard error here, so that
    // what a command prints on standard output stays clean.
    corvane::SetBookDiagnostics([](const std::string& text) { std::fputs(text.c_str(), stderr); });
    // An exception a command lets out becomes an error message and exit code 1.
    try {
        return it->second.run(args);
    } catch (const std::exception& e) {
        return Error(e.what());
    }
}
