/*
 * Exports the selected group to a file. RunConvertCommand checks the group, fills a CConvertDialog
 * from defaults and runs it, or the test hook in its place. It then writes either the group's rich
 * text as it stands or an HTML page built through WriteGroupHtml. The dialog's mode is fixed at
 * construction; in rich-text mode the title and all-fields options are disabled. The file field is
 * resolved against the default file's folder and given the mode's file name form each time File is
 * read. A failed write is shown as an error; after a successful one the file can be opened.
 */
#include "app/exchange/convertdialog.h"

#include "app/book/corvaneframe.h"
#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/exchange/groupexport.h"
#include "app/book/contentsview.h"
#include "base/text.h"
#include "exchange/html.h"
#include "platform/core/files.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {

namespace {
// Shared by the help button and by the HelpTopicScope around the dialog's run.
constexpr const char* kHelpTopic = "convert.htm";
}

CConvertDialog::CConvertDialog(const ConvertDefaults& defaults, QWidget* parent)
    : QDialog(parent), rtf_(defaults.rtf), folder_(platform::DirectoryOf(defaults.path))
{
    // Gives, for the mode, the caption, the open-afterwards label, the file filter and the
    // extension.
    const ConvertDialogTexts texts = ConvertTexts(rtf_);
    setWindowTitle(ToQ(texts.caption));
    setWindowIcon(Icon("html"));

    title_ = new QLineEdit(ToQ(defaults.title), this);
    file_ = new QLineEdit(PathToQ(defaults.path), this);
    browse_ = new QPushButton(ToQ(Cp("Обзор...")), this);
    openAfterwards_ = new QCheckBox(ToQ(texts.openAfterwards), this);
    openAfterwards_->setChecked(defaults.openAfterwards);
    allFields_ = new QCheckBox(ToQ(Cp("Все непустые поля (Отчество, Мобильный, E-Mail...)")), this);
    allFields_->setChecked(defaults.allFields);
    // The rich text is written as it is: it has no title and no fields.
    title_->setEnabled(!rtf_);
    allFields_->setEnabled(!rtf_);
    connect(browse_, &QPushButton::clicked, this, &CConvertDialog::OnBrowse);

    auto* titleLabel = new QLabel(ToQ(Cp("Название:")), this);
    titleLabel->setBuddy(title_);
    auto* fileLabel = new QLabel(ToQ(Cp("Файл:")), this);
    fileLabel->setBuddy(file_);
    auto* grid = new QGridLayout;
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(title_, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(file_, 1, 1);
    grid->addWidget(browse_, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(ToQ(Cp("OK")), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQ(Cp("Отмена")), QDialogButtonBox::RejectRole);
    buttons->addButton(ToQ(Cp("Справка")), QDialogButtonBox::HelpRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelp(kHelpTopic); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(openAfterwards_);
    layout->addWidget(allFields_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
    // The file name is the field most often changed, so it takes the focus first.
    file_->setFocus();
}

void CConvertDialog::OnBrowse()
{
    const ConvertDialogTexts texts = ConvertTexts(rtf_);
    FilePromptRequest request;
    // The prompt starts from the resolved value, not from the raw text of the field.
    request.path = File();
    request.title = ConvertBrowseTitle();
    request.flags = PromptOverwrite;
    request.open = false;
    const FileFilter all = AllFilesFilter();
    // The mode's own filter comes first, then all files.
    request.filters = {{texts.filter.text, texts.filter.patterns}, {all.text, all.patterns}};
    request.defaultExtension = texts.extension;
    if (!DoPromptFileName(request))
        return;
    // The form is applied to the chosen name as well, so a name picked under the all-files filter
    // still gets the mode's form.
    file_->setText(PathToQ(ConvertFileName(request.path, rtf_)));
}

std::string CConvertDialog::Title() const
{
    return FromQ(title_->text());
}

std::string CConvertDialog::File() const
{
    const std::string typed = PathFromQ(file_->text());
    // Resolved against folder_, with the home folder as the other fallback passed in.
    const std::string path = ResolveTypedPath(typed, folder_, platform::HomeFolder());
    // An empty result is returned as it is, so ConvertFileName never receives an empty path.
    return path.empty() ? path : ConvertFileName(path, rtf_);
}

bool CConvertDialog::OpenAfterwards() const
{
    return openAfterwards_->isChecked();
}

bool CConvertDialog::AllFields() const
{
    return allFields_->isChecked();
}

void RunConvertCommand(CCorvaneFrame& frame)
{
    BookGroup* group = frame.SelectedGroup();
    if (!group)
        return;
    // A non-empty refusal means this group cannot be exported; it is shown and the dialog never
    // opens.
    if (const std::string refusal = ConvertRefusal(*group); !refusal.empty()) {
        ShowMessage(refusal, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The help topic is held for the rest of the function, including the dialog's modal run.
    HelpTopicScope help(kHelpTopic);
    CConvertDialog dialog(MakeConvertDefaults(*group, platform::DocumentsFolder()), DialogParent());
    // With a hook, its return value is the answer; otherwise only Accepted from exec counts as OK.
    const bool ok = Hooks().convertDialog ? Hooks().convertDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Read once, so the same resolved path is both written and later opened.
    const std::string path = dialog.File();
    std::string error;
    bool written = false;
    if (dialog.RtfMode()) {
        // Rich-text mode writes what the contents view currently holds for the group.
        written = WriteOutputFile(path, frame.Contents()->CurrentRtf(*group), error);
    } else {
        const ConvertResult r = WriteGroupHtml(*frame.Doc(), *group, path, {dialog.Title(), dialog.AllFields()});
        written = r.ok();
        // The message is taken even on success, but it is shown only when r.ok() is false.
        error = r.message();
    }
    if (!written) {
        ShowMessage(error, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (dialog.OpenAfterwards())
        OpenWrittenFile(frame.Context(), path);
}

} // namespace corvane::app
