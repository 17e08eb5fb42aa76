// Every message box and every file-name prompt of the program goes through
// these helpers. Tests answer them through the hooks (app/common/testhooks.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace corvane::app {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string text; // Windows-1251
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0; // 0 = the first button, 1 = the second, ...
};

// Shows a text (Windows-1251) or a program text by number and returns the
// button pressed. Closing the box counts as Cancel (No for Yes/No, Ok for Ok).
MsgResult ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
MsgResult ShowMessage(int stringId, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
// The same with another button than the first as the default one.
MsgResult ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon, int defaultButton);

// The book file dialog: filters "Книги Corvane (*.cvb)" and "Все файлы (*.*)",
// default extension "cvb". `path` holds the proposed name on entry and the
// chosen file (native path) when the user confirmed.
enum PromptFlags : unsigned {
    PromptNone = 0,
    PromptFileMustExist = 1,
    PromptOverwrite = 2, // ask before replacing an existing file (save)
    PromptFolder = 4, // choose an existing folder (no filters, no extension)
};
// One filter of a file prompt: its text (Windows-1251, "Файлы CSV (*.csv)")
// and the patterns it stands for, separated by spaces ("*.csv").
struct PromptFilter {
    std::string text;
    std::string patterns;
};
struct FilePromptRequest {
    std::string path; // proposed, native path
    std::string title; // Windows-1251
    unsigned flags = PromptNone;
    bool open = true;
    std::vector<PromptFilter> filters; // empty: the book files, then all files
    std::string defaultExtension; // without the dot; empty: "cvb" with the book filters
};
bool DoPromptFileName(std::string& path, int titleId, unsigned flags, bool open);
bool DoPromptFileName(std::string& path, const std::string& title, unsigned flags, bool open);
// The same with the request's own filters and extension; request.path gets
// the chosen file as the user gave it (no extension added).
bool DoPromptFileName(FilePromptRequest& request);
// The same, and a saved file's name without an extension gets the request's
// default extension.
bool DoPrompt(FilePromptRequest& request);
// The folder prompt: `path` holds the folder to start in on entry and the
// chosen folder when the user confirmed.
bool DoPromptFolder(std::string& path, const std::string& title);

// Appends the default extension when the name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension = "cvb");

// The parent for dialogs: the main window when there is one.
QWidget* DialogParent();
void SetDialogParent(QWidget* parent);

} // namespace corvane::app
