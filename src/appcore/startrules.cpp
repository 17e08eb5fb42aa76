/*
 * Decides at start-up which book opens, from the arguments or from a later start's raw command
 * line, builds title texts and keeps the recent-books list. ParseStartArguments feeds DecideStart,
 * whose exists callback keeps the decision apart from the file system. CRecentFileList keeps its
 * list free of repeats and no longer than its size through Add, which Set builds on.
 */
#include "appcore/startrules.h"

#include "base/strings.h"
#include "base/text.h"
#include "platform/core/files.h"

#include <algorithm>

namespace corvane::app {

StartOptions ParseStartArguments(const std::vector<std::string>& arguments)
{
    StartOptions options;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Once "--" is seen, every later argument, even one starting with '-', can only be the
        // book.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--quit-when-shown") {
            options.quitWhenShown = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Options of the toolkit (-style, -platform ...) are taken out
            // before we see the arguments; anything else is ignored.
        } else if (options.bookPath.empty()) {
            options.bookPath = argument;
        }
    }
    return options;
}

StartDecision DecideStart(const StartOptions& options, bool openRecent, const std::string& lastDoc,
                          const std::function<bool(const std::string&)>& exists)
{
    if (!options.bookPath.empty())
        return {StartAction::OpenGiven, options.bookPath};
    // exists is called only when OpenRecent is on and a last book is named.
    if (openRecent && !lastDoc.empty() && exists(lastDoc))
        return {StartAction::OpenLast, lastDoc};
    return {StartAction::ShowOpenDialog, {}};
}

std::string BookFromCommandLine(const std::string& commandLine)
{
    std::string rest;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const auto close = commandLine.find('"', 1);
        // For "a.exe" in quotes followed by " b.book", the closing quote is at 6 and rest starts
        // at 8, past the blank. A quoted path with nothing after it gives empty text.
        if (close == std::string::npos || close + 2 > commandLine.size())
            return {};
        rest = commandLine.substr(close + 2);
    } else {
        const auto blank = commandLine.find(' ');
        if (blank == std::string::npos)
            return {};
        rest = commandLine.substr(blank + 1);
    }
    // Quotes anywhere in the rest are dropped, so a quoted book path comes back bare; blanks
    // inside it stay.
    rest.erase(std::remove(rest.begin(), rest.end(), '"'), rest.end());
    return rest;
}

std::string ProtectTitle(const std::string& name)
{
    return Str(IDS_PROTECT_TITLE) + " \"" + name + "\"";
}

std::string FileTitleOf(const std::string& path)
{
    const std::string name = platform::FileNameOf(path);
    return SystemTextToCp1251(name);
}

void CRecentFileList::Add(const std::string& path)
{
    // Removing first means a repeated path moves to the front and does not appear twice.
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > size_)
        files_.resize(size_);
}

void CRecentFileList::Remove(const std::string& path)
{
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
}

void CRecentFileList::Set(std::vector<std::string> files)
{
    files_.clear();
    // Adding from the back keeps the given order and lets the first copy of a repeated path win.
    // Entries beyond size_ drop off the end, and empty names are skipped.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (!it->empty())
            Add(*it);
}

} // namespace corvane::app
