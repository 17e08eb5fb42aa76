// The rules the application follows at start-up, apart from any window:
// which book to show first, what a later start's command line asks for, the
// password dialog's title and the recent books.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::app {

struct StartOptions {
    std::string bookPath; // native path; empty when none was given
    bool quitWhenShown = false; // --quit-when-shown: end once start-up is done
};
// The program's own path is not among the arguments.
StartOptions ParseStartArguments(const std::vector<std::string>& arguments);

enum class StartAction { OpenGiven, OpenLast, ShowOpenDialog };
struct StartDecision {
    StartAction action;
    std::string path;
};
// A given book wins; else the last book when "OpenRecent" is set, it is
// named and it exists; else the open-book dialog.
StartDecision DecideStart(const StartOptions& options, bool openRecent, const std::string& lastDoc,
                          const std::function<bool(const std::string&)>& exists);

// The book that a later start asks for: its command line without the first
// token (the program's own path, quoted or not) and without any double
// quote. Empty when nothing remains.
std::string BookFromCommandLine(const std::string& commandLine);

// The title of the password dialog: "Защита документа "name"".
std::string ProtectTitle(const std::string& name);
// The file name without its folder, as Windows-1251 text for titles.
std::string FileTitleOf(const std::string& path);

// Most recently used books, most recent first, at most eight, no repeats.
class CRecentFileList {
public:
    explicit CRecentFileList(size_t size = 8) : size_(size) {}
    void Add(const std::string& path);
    void Remove(const std::string& path);
    void Set(std::vector<std::string> files);
    const std::vector<std::string>& Files() const { return files_; }

private:
    size_t size_;
    std::vector<std::string> files_;
};

// What the open-book dialog chose.
struct OpenBookChoice {
    enum Action { Nothing, OpenBook, NewBook } action = Nothing;
    std::string path; // OpenBook: native path
};

// One item of the open-book dialog's list.
struct BookListItem {
    std::string path; // full path, native
    std::string sortText; // what it was listed under
};

} // namespace corvane::app
