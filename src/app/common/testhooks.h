// Where the program's tests, and a run with nobody at the screen, answer in
// the user's place: the message boxes, the file prompts, the two password
// dialogs, the open-book and shortcuts dialogs and the mail program. An
// empty hook leaves the real dialog or program in charge.
#pragma once

#include "app/common/messages.h"
#include "appcore/startrules.h"
#include "exchange/rtfformat.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <string>
#include <vector>

namespace corvane::app {

class CShortcutDialog;

struct TestHooks {
    // Answers a message box.
    std::function<MsgResult(const MessageRequest&)> message;
    // Answers a file prompt, changing request.path; false: cancelled.
    std::function<bool(FilePromptRequest&)> filePrompt;
    // The password asked before a protected book opens; false: cancelled.
    std::function<bool(const std::string& title, std::string& entered)> password;
    // The password dialog with confirmation ("Защита..."); false: closed.
    std::function<bool(const std::string& title, std::string& password, std::string& confirmation)> protect;
    // The open-book dialog's choice.
    std::function<OpenBookChoice(const std::vector<std::string>& recentFiles)> openBookDialog;
    // Steps run on the shortcuts dialog in place of its modal run.
    std::function<void(CShortcutDialog&)> shortcutDialog;
    // Takes the attachment in place of the mail program; false, with a
    // reason, as when none could be started.
    std::function<bool(const std::string& path, std::string& error)> mail;
    // Takes the topic of a help request in place of the help window.
    std::function<void(const std::string& topic)> help;
    // The rich-text editor's font, colour and paragraph dialogs; false: cancelled.
    std::function<bool(QFont& font)> fontDialog;
    std::function<bool(QColor& colour)> colourDialog;
    std::function<bool(rtf::ParagraphIndents& indents)> paragraphDialog;
};

// The hooks in force.
TestHooks& Hooks();
// Every hook empty again: the real dialogs and programs.
void ResetHooks();

} // namespace corvane::app
