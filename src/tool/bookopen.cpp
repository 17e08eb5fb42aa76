/*
 * Opens book files for the command-line tool and supplies small helpers its commands share.
 * OpenBookForTool reads the header first and checks the password, taken from --password or asked
 * on the terminal, before the whole book is loaded. The rest turn times, group types and record
 * kinds into text and find a group from a '/'-separated path of names.
 */
#include "tool/bookopen.h"

#include "book/bookfile.h"
#include "base/text.h"
#include "platform/core/files.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace corvane::tool {

bool AskPassword(const std::string& prompt, std::string& password)
{
    // Opens the controlling terminal directly, so the prompt works even when standard input or
    // output is redirected.
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return false;
    const int fd = fileno(tty);
    termios old {};
    // Echo is turned off only on a real terminal, and the old settings are put back before the
    // newline is written.
    const bool isTerm = tcgetattr(fd, &old) == 0;
    if (isTerm) {
        termios quiet = old;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt.c_str(), tty);
    std::fflush(tty);
    char line[1024];
    const bool ok = std::fgets(line, sizeof line, tty) != nullptr;
    if (isTerm)
        tcsetattr(fd, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the cursor is moved to the next line here.
    std::fputs("\n", tty);
    std::fclose(tty);
    if (!ok)
        return false;
    password = line;
    // fgets keeps the line break and reads at most 1023 bytes; trailing CR and LF are stripped,
    // and a longer line is cut.
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    password = Arg(password);
    return true;
}

int OpenBookForTool(const std::string& path, CCorvaneDoc& doc, Args& args)
{
    std::string password;
    const bool given = TakeOption(args, "--password", password);
    return OpenBookForTool(path, doc, given ? &password : nullptr);
}

int OpenBookForTool(const std::string& path, CCorvaneDoc& doc, const std::string* given)
{
    BookHeader header;
    // Only the header is read first, so a wrong password stops the command before the book is
    // loaded.
    if (BookResult r = ReadBookHeader(path, header); !r)
        return Error(r.message());
    if (header.NeedsPassword()) {
        std::string password;
        if (given)
            password = Arg(*given);
        else if (!AskPassword("Password for " + path + ": ", password))
            return Error(Cp("Книга защищена паролем: укажите --password."));
        if (!header.PasswordMatches(password))
            return Error(Cp("Неверный пароль."));
    }
    if (BookResult r = LoadBook(path, doc); !r)
        return Error(r.message());
    doc.SetTitle(Arg(platform::FileNameOf(path)));
    return 0;
}

std::string IsoTime(const SystemTime& t)
{
    // 48 bytes hold the text even if a field has more digits than its width.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

const char* GroupTypeName(GroupType type)
{
    switch (type) {
    case GroupType::Root: return "root";
    case GroupType::Ordinary: return "ordinary";
    case GroupType::Notes: return "notes";
    case GroupType::Favourites: return "favourites";
    case GroupType::Family: return "family";
    case GroupType::Archive: return "archive";
    case GroupType::RtfNote: return "rtf";
    case GroupType::Trash: return "trash";
    }
    return "unknown";
}

const char* RecordKindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Person: return "person";
    case RecordKind::Company: return "company";
    case RecordKind::Note: return "note";
    case RecordKind::Link: return "link";
    }
    return "unknown";
}

BookGroup* FindGroupByPath(const CCorvaneDoc& doc, const std::string& path)
{
    BookGroup* g = doc.Root();
    size_t start = 0;
    // Runs while start <= size so the part after the last '/' is handled; after it start becomes
    // size + 1 and the loop ends.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string part = path.substr(start, slash - start);
        // Empty parts are skipped, so "", "/", a trailing '/' or "a//b" add no step.
        if (!part.empty()) {
            BookGroup* next = nullptr;
            for (auto& c : g->children)
                if (c->name == part) {
                    next = c.get();
                    break;
                }
            // An exact name wins; a name equal only without regard to case is tried second.
            if (!next)
                for (auto& c : g->children)
                    if (EqualsNoCase(c->name, part)) {
                        next = c.get();
                        break;
                    }
            if (!next)
                return nullptr;
            g = next;
        }
        start = slash + 1;
    }
    return g;
}

} // namespace corvane::tool
