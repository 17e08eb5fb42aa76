/*
 * Implements the message boxes and file prompts. Each public call builds a request, hands it to a
 * test hook when one is set, and otherwise runs a QMessageBox or QFileDialog parented to the
 * widget stored by SetDialogParent. RunBox turns the button set into ordered choices and maps the
 * clicked button back to a result. The file dialog supplies the book filters when a request has
 * none, and the path overloads of DoPromptFileName and DoPrompt add the default extension to saved
 * names.
 */
#include "app/common/messages.h"

#include "app/common/testhooks.h"

#include "platform/gui/qtext.h"
#include "base/strings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace corvane::app {
namespace {

// A QPointer, so a destroyed parent reads as null and dialogs then open without a parent.
QPointer<QWidget>& Parent()
{
    static QPointer<QWidget> parent;
    return parent;
}

MsgResult RunBox(const MessageRequest& request)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(QStr(IDS_APP_TITLE));
    box.setText(ToQ(request.text));
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    struct Choice {
        MsgResult result;
        QMessageBox::ButtonRole role;
        int textId;
    };
    // Choices are in display order, and the index of the clicked button maps back to its result.
    std::vector<Choice> choices;
    switch (request.buttons) {
    case MsgButtons::Ok: choices = {{MsgResult::Ok, QMessageBox::AcceptRole, IDS_BUTTON_OK}}; break;
    case MsgButtons::OkCancel:
        choices = {{MsgResult::Ok, QMessageBox::AcceptRole, IDS_BUTTON_OK},
                   {MsgResult::Cancel, QMessageBox::RejectRole, IDS_BUTTON_CANCEL}};
        break;
    case MsgButtons::YesNo:
        choices = {{MsgResult::Yes, QMessageBox::YesRole, IDS_BUTTON_YES},
                   {MsgResult::No, QMessageBox::NoRole, IDS_BUTTON_NO}};
        break;
    case MsgButtons::YesNoCancel:
        choices = {{MsgResult::Yes, QMessageBox::YesRole, IDS_BUTTON_YES},
                   {MsgResult::No, QMessageBox::NoRole, IDS_BUTTON_NO},
                   {MsgResult::Cancel, QMessageBox::RejectRole, IDS_BUTTON_CANCEL}};
        break;
    }
    std::vector<QPushButton*> buttons;
    for (const Choice& c : choices)
        buttons.push_back(box.addButton(QStr(c.textId), c.role));
    // A negative or out-of-range default falls back to the first button: defaultButton 5 with
    // YesNo makes Yes the default.
    const size_t first = request.defaultButton > 0 ? static_cast<size_t>(request.defaultButton) : 0;
    box.setDefaultButton(buttons[first < buttons.size() ? first : 0]);
    // The last choice is the escape button (Ok, Cancel or No), and it is also the result when the
    // box closes without a matching click.
    box.setEscapeButton(buttons.back());
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return choices[i].result;
    return choices.back().result;
}

bool RunFolderDialog(FilePromptRequest& request)
{
    QFileDialog dialog(DialogParent(), ToQ(request.title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setSizeGripEnabled(true);
    if (!request.path.empty())
        dialog.setDirectory(PathToQ(request.path));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.path = PathFromQ(dialog.selectedFiles().constFirst());
    return true;
}

bool RunFileDialog(FilePromptRequest& request)
{
    if (request.flags & PromptFolder)
        return RunFolderDialog(request);
    QFileDialog dialog(DialogParent(), ToQ(request.title));
    if (request.filters.empty()) {
        dialog.setNameFilters({QStr(IDS_FILTER_BOOKS), QStr(IDS_FILTER_ALL)});
        dialog.setDefaultSuffix(QStringLiteral("cvb"));
    } else {
        // The toolkit reads the patterns from the text's last parentheses,
        // separated by spaces: the text before them, then the patterns.
        QStringList filters;
        for (const PromptFilter& f : request.filters) {
            QString text = ToQ(f.text);
            // The text before the last '(' is kept, so the text "CSV (*.csv)" with the patterns
            // "*.csv *.txt" becomes "CSV (*.csv *.txt)"; a '(' at position 0 leaves the text
            // whole.
            if (const qsizetype open = text.lastIndexOf('('); open > 0)
                text.truncate(open);
            filters << text.trimmed() + QStringLiteral(" (") + QString::fromStdString(f.patterns) + ')';
        }
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    }
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & PromptFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite confirmation is on only when PromptOverwrite is set.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & PromptOverwrite));
    }
    if (!request.path.empty()) {
        const QFileInfo proposed(PathToQ(request.path));
        // A relative proposed path keeps the dialog's default folder and only preselects the file
        // name.
        if (proposed.isAbsolute())
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.path = PathFromQ(dialog.selectedFiles().constFirst());
    return true;
}

} // namespace

MsgResult ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon)
{
    return ShowMessage(text, buttons, icon, 0);
}

MsgResult ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    const MessageRequest request {text, buttons, icon, defaultButton};
    if (Hooks().message)
        return Hooks().message(request);
    return RunBox(request);
}

MsgResult ShowMessage(int stringId, MsgButtons buttons, MsgIcon icon)
{
    return ShowMessage(Str(stringId), buttons, icon);
}

bool DoPromptFileName(std::string& path, int titleId, unsigned flags, bool open)
{
    return DoPromptFileName(path, Str(titleId), flags, open);
}

bool DoPromptFileName(std::string& path, const std::string& title, unsigned flags, bool open)
{
    FilePromptRequest request {path, title, flags, open};
    if (!DoPromptFileName(request))
        return false;
    // Open and folder choices are taken as given; a saved name with no extension gets ".cvb",
    // matching the book filters this overload always uses.
    path = open || (flags & PromptFolder) ? request.path : WithDefaultExtension(request.path);
    return true;
}

bool DoPromptFileName(FilePromptRequest& request)
{
    return Hooks().filePrompt ? Hooks().filePrompt(request) : RunFileDialog(request);
}

bool DoPrompt(FilePromptRequest& request)
{
    if (!DoPromptFileName(request))
        return false;
    // Unlike the path overloads, the extension comes from the request, and nothing is added when
    // it is empty.
    if (!request.open && !(request.flags & PromptFolder) && !request.defaultExtension.empty())
        request.path = WithDefaultExtension(request.path, request.defaultExtension);
    return true;
}

bool DoPromptFolder(std::string& path, const std::string& title)
{
    // An open request with PromptFolder, so RunFileDialog hands it to RunFolderDialog and no
    // extension is added.
    return DoPromptFileName(path, title, PromptFolder, true);
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot counts only after the last slash, so "dir.v/book" becomes "dir.v/book.cvb" and
    // "book.cvb" stays. Only '/' is treated as a separator, and a trailing dot, as in "book.",
    // counts as an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "." + extension;
    return path;
}

QWidget* DialogParent()
{
    return Parent().data();
}

void SetDialogParent(QWidget* parent)
{
    Parent() = parent;
}

} // namespace corvane::app
