/*
 * Decides what happens at start-up and when a book is opened. Arguments are parsed into
 * StartOptions, and DecideStart picks between a given path, the last book and the open dialog.
 * CheckBookForOpening vets a file for existence, header and password before it is opened. Also
 * keeps the recent-files list newest first, and builds the sorted list of books for the open
 * window from a folder plus the recent entries.
 */
#include "app/startrules.h"

#include "app/messages.h"
#include "platform/gui/qtext.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/core/files.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace corvane::app {

// Only the first non-option argument becomes the book path. After "--" every argument counts as a
// path, even one starting with '-', and a lone "-" is a path too because the option test needs two
// characters; {"-x", "a.cvb", "b.cvb"} gives bookPath "a.cvb".
StartOptions ParseStartArguments(const std::vector<std::string>& arguments)
{
    StartOptions options;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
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

// A path given on the command line always wins; the last book is reopened only when the setting
// asks for it and exists reports the file present; otherwise the open dialog is shown.
StartDecision DecideStart(const StartOptions& options, bool openRecent, const std::string& lastDoc,
                          const std::function<bool(const std::string&)>& exists)
{
    if (!options.bookPath.empty())
        return {StartAction::OpenGiven, options.bookPath};
    if (openRecent && !lastDoc.empty() && exists(lastDoc))
        return {StartAction::OpenLast, lastDoc};
    return {StartAction::ShowOpenDialog, {}};
}

// Drops the program's own name (quoted, or up to the first blank) and returns the rest with every
// quote removed: "\"p.exe\" \"x.cvb\"" gives x.cvb. close + 2 skips the closing quote and the
// blank after it, so a line holding only the program gives an empty string.
std::string BookFromCommandLine(const std::string& commandLine)
{
    std::string rest;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const auto close = commandLine.find('"', 1);
        if (close == std::string::npos || close + 2 > commandLine.size())
            return {};
        rest = commandLine.substr(close + 2);
    } else {
        const auto blank = commandLine.find(' ');
        if (blank == std::string::npos)
            return {};
        rest = commandLine.substr(blank + 1);
    }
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

OpenCheck CheckBookForOpening(const std::string& path, const std::string& fileTitle, const AskPasswordFn& askPassword)
{
    const QFileInfo info(PathToQ(path));
    // Something that is there but is not a file (a folder, a FIFO) is
    // reported by the header reader, which never waits on it.
    if (!info.exists()) {
        const std::string shown = SystemTextToCp1251(path);
        ShowMessage(Format(Str(IDS_FILE_MOVED), shown), MsgButtons::Ok, MsgIcon::Warning);
        return OpenCheck::Missing;
    }
    BookHeader header;
    const BookResult result = ReadBookHeader(path, header);
    if (!result) {
        // A wrong signature (or a version this program cannot read, or an
        // unreadable file) is reported before any password question.
        ShowMessage(result.message().empty() ? Str(IDS_BAD_SIGNATURE) : result.message(), MsgButtons::Ok,
                    MsgIcon::Error);
        return OpenCheck::BadHeader;
    }
    // The password is asked for again until it matches or the user cancels; each wrong entry shows
    // a warning first.
    if (header.protectedFlag != 0 && header.NeedsPassword()) {
        const std::string title = ProtectTitle(fileTitle);
        for (;;) {
            std::string entered;
            if (!askPassword(title, entered))
                return OpenCheck::Cancelled;
            if (header.PasswordMatches(entered))
                break;
            // Said before the dialog comes back, so that the user knows why.
            ShowMessage(Cp("Неверный пароль"), MsgButtons::Ok, MsgIcon::Warning);
        }
    }
    return OpenCheck::Ok;
}

// An existing entry is moved to the front instead of being duplicated, then the list is cut to
// size_ entries.
void CRecentFileList::Add(const std::string& path)
{
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > size_)
        files_.resize(size_);
}

void CRecentFileList::Remove(const std::string& path)
{
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
}

// Adds from the last entry to the first so the first given ends at the front; empty entries are
// dropped and a duplicate keeps its earliest position: {a, b, a} gives {a, b}.
void CRecentFileList::Set(std::vector<std::string> files)
{
    files_.clear();
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (!it->empty())
            Add(*it);
}

// Lists *.cvb files, hidden ones included, each with its absolute path and its bare file name as
// the sort text.
std::vector<BookListItem> ListBooksInFolder(const std::string& folder)
{
    std::vector<BookListItem> items;
    const QDir dir(PathToQ(folder));
    const QFileInfoList found =
        dir.entryInfoList({QStringLiteral("*.cvb")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : found)
        items.push_back({PathFromQ(file.absoluteFilePath()), PathFromQ(file.fileName())});
    return items;
}

// Empty or missing recent entries are skipped; the entry as stored becomes the sort text, next to
// its absolute path.
void AddRecentBooks(std::vector<BookListItem>& items, const std::vector<std::string>& recent,
                    const std::function<bool(const std::string&)>& exists)
{
    for (const std::string& value : recent) {
        if (value.empty() || !exists(value))
            continue;
        items.push_back({PathFromQ(QFileInfo(PathToQ(value)).absoluteFilePath()), value});
    }
}

// Compares sort texts case-insensitively; the sort is stable, so equal names keep the order in
// which they were added.
void SortBookList(std::vector<BookListItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const BookListItem& a, const BookListItem& b) {
        return QString::compare(PathToQ(a.sortText), PathToQ(b.sortText),
                                Qt::CaseInsensitive) < 0;
    });
}

} // namespace corvane::app
