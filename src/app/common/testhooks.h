// Where the program's tests, and a run with nobody at the screen, answer in
// the user's place: the message boxes, the file prompts, the two password
// dialogs, the open-book, shortcuts and options dialogs, the font dialog
// and the mail program. An empty hook leaves the real dialog or program in
// charge.
#pragma once

#include "app/common/messages.h"
#include "appcore/options.h"
#include "appcore/startrules.h"
#include "exchange/rtfformat.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <string>
#include <vector>

class QPrinter;
class QPrintPreviewDialog;

namespace corvane::app {

class COptionsSheet;
class CShortcutDialog;
class CConvertDialog;
class CCSVDialog;
class CPrnDialog;
class CCalendarDialog;
class CCalendarDateTimeDialog;
class CCalendarRemindDialog;
class CCalendarDailyDialog;
class CTodayDialog;
class CControlDialog;
class CGroupPropSheet;
class CItemPropDialog;
class CReadCatalogWizard;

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
    // Steps run on the planner's dialogs in place of their modal runs; the
    // dialog's result after them is the answer.
    std::function<void(CCalendarDialog&)> calendarDialog;
    std::function<void(CCalendarDateTimeDialog&)> dateTimeDialog;
    std::function<void(CCalendarRemindDialog&)> remindDialog;
    std::function<void(CCalendarDailyDialog&)> dailyDialog;
    // Steps run on the today list in place of its modal run.
    std::function<void(CTodayDialog&)> todayDialog;
    // Steps run on the file catalogue wizard in place of its modal run; the
    // wizard's result then tells whether it was finished.
    std::function<void(CReadCatalogWizard&)> catalogWizard;
    // Takes the attachment in place of the mail program; false, with a
    // reason, as when none could be started.
    std::function<bool(const std::string& path, std::string& error)> mail;
    // Steps run on the options sheet in place of its modal run; true: OK.
    std::function<bool(COptionsSheet&)> optionsSheet;
    // Answers the font dialog of the options; false: cancelled.
    std::function<bool(NoteFontChoice&)> fontDialog;
    // Steps run on the record editor, the group or book sheet and the record
    // properties in place of their modal runs.
    std::function<void(CControlDialog&)> recordEditor;
    std::function<void(CGroupPropSheet&)> groupProperties;
    std::function<void(CItemPropDialog&)> recordProperties;
    // Takes the topic of a help request in place of the help window.
    std::function<void(const std::string& topic)> help;
    // Steps run on the convert and CSV dialogs in place of their modal runs;
    // true: they ended with OK.
    std::function<bool(CConvertDialog&)> convertDialog;
    std::function<bool(CCSVDialog&)> csvDialog;
    // Steps run on the print window in place of its modal run.
    std::function<void(CPrnDialog&)> printWindow;
    // Sets the printer up in place of the printer dialog; false: cancelled.
    std::function<bool(QPrinter&)> printerDialog;
    // Steps run on the print preview in place of its modal run.
    std::function<void(QPrintPreviewDialog&)> printPreview;
    // Takes a link (UTF-8) in place of the desktop's program for it; false
    // as when there is none.
    std::function<bool(const std::string& link)> desktopLink;
    // The rich-text editor's font, colour and paragraph dialogs; false: cancelled.
    std::function<bool(QFont& font)> textFontDialog;
    std::function<bool(QColor& colour)> colourDialog;
    std::function<bool(rtf::ParagraphIndents& indents)> paragraphDialog;
};

// The hooks in force.
TestHooks& Hooks();
// Every hook empty again: the real dialogs and programs.
void ResetHooks();

} // namespace corvane::app
