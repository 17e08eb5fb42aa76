/*
 * Registers the book window's group export commands, opens files once they are written, and
 * switches the program's help topic for as long as a dialog is open.
 */
#include "app/exchange/groupexport.h"

#include "app/book/bookcontext.h"
#include "app/book/corvaneframe.h"
#include "app/common/messages.h"
#include "app/exchange/convertdialog.h"
#include "app/exchange/csvdialog.h"
#include "app/exchange/prndialog.h"
#include "app/main/commands.h"
#include "app/main/corvaneapp.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/shell.h"

namespace corvane::app {

void AddGroupExportCommands(CommandMap& commands, CCorvaneFrame& frame)
{
    CCorvaneFrame* f = &frame;
    // The root group, or no selection, disables convert and the CSV commands. Print has no check
    // because RunPrintCommand uses the book's title for the root.
    const auto notRoot = [f] {
        const BookGroup* g = f->SelectedGroup();
        return CommandState {g && g->parent, false};
    };
    commands.Add(ID_FILE_PRINT, [f] { RunPrintCommand(*f); });
    commands.Add(
        ID_FILTER_EXPORT_HTML, [f] { RunConvertCommand(*f); }, notRoot);
    commands.Add(
        ID_CSV_EXPORT, [f] { RunCsvCommand(*f, false); }, notRoot);
    commands.Add(
        ID_CSV_IMPORT, [f] { RunCsvCommand(*f, true); }, notRoot);
}

void OpenWrittenFile(const BookContext& context, const std::string& path)
{
    // The context's link handler, when set, replaces the platform call.
    const bool opened = context.openLink ? context.openLink(path) : platform::OpenLink(path);
    // The path is converted to Windows-1251 for the message text.
    if (!opened)
        ShowMessage(Format(Str(IDS_LINK_FAILED), SystemTextToCp1251(path)), MsgButtons::Ok, MsgIcon::Error);
}

HelpTopicScope::HelpTopicScope(const char* topic)
{
    if (CCorvaneApp* app = CCorvaneApp::Instance()) {
        // The previous topic is saved only when the application exists, and the destructor
        // restores it under the same test.
        previous_ = app->helpTopic;
        app->helpTopic = topic;
    }
}

HelpTopicScope::~HelpTopicScope()
{
    if (CCorvaneApp* app = CCorvaneApp::Instance())
        app->helpTopic = previous_;
}

} // namespace corvane::app
