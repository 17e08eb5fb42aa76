/*
 * Builds the CSV import and export dialog and runs the command around it. The constructor lays out
 * the path row, one check box per column taken from the preset, and the two export-only boxes.
 * Path and Options read the widgets back, and OnOk checks the resolved path before it accepts.
 * RunCsvCommand checks the selected group and presets the dialog from the list's columns and a
 * proposed file in the documents folder. Once the dialog is accepted, it hands Path and Options to
 * the import or export and reports the result.
 */
#include "app/exchange/csvdialog.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/exchange/groupexport.h"
#include "appcore/csvpreset.h"
#include "base/text.h"
#include "exchange/dialogrules.h"
#include "platform/core/files.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// The Help button and the HelpTopicScope that RunCsvCommand holds while the dialog is open share
// this topic.
constexpr const char* kHelpTopic = "csv.htm";

// The field boxes in the order the dialog shows them.
constexpr CsvColumn kBoxOrder[CsvColumnCount] = {
    CsvLastName,      CsvFirstName, CsvMiddleName, CsvHomePhone, CsvMobilePhone,
    CsvBusinessPhone, CsvEmail,     CsvWebPage,    CsvIcq,       CsvHomeStreet,
};

} // namespace

// folder_ is the folder of the proposed file; Path resolves relative text typed into the field
// against it.
CCSVDialog::CCSVDialog(bool import, const CsvOptions& preset, const std::string& proposedPath, QWidget* parent)
    : QDialog(parent), import_(import), folder_(platform::DirectoryOf(proposedPath))
{
    // The caption and the icon both follow the mode, so the same window serves import and export.
    setWindowTitle(ToQ(CsvCaption(import_)));
    setWindowIcon(Icon(import_ ? "open" : "export"));

    path_ = new QLineEdit(PathToQ(proposedPath), this);
    browse_ = new QPushButton(ToQ(Cp("Обзор...")), this);
    connect(browse_, &QPushButton::clicked, this, &CCSVDialog::OnBrowse);
    auto* pathLabel = new QLabel(ToQ(Cp("Путь к файлу:")), this);
    pathLabel->setBuddy(path_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse_);

    auto* box = new QGroupBox(ToQ(Cp("Поля для импорта-экспорта")), this);
    auto* grid = new QGridLayout(box);
    // The boxes are created in display order but stored under their column value, so fields_ and
    // Options().fields share one index, whatever order kBoxOrder has.
    for (int i = 0; i < CsvColumnCount; ++i) {
        const CsvColumn column = kBoxOrder[i];
        auto* check = new QCheckBox(QString::fromUtf8(CsvColumnDescription(column).boxUtf8), box);
        check->setChecked(preset.fields[size_t(column)]);
        fields_[size_t(column)] = check;
        // Five rows per grid column: box 0 lands at row 0, column 0, and box 7 at row 2, column 1.
        grid->addWidget(check, i % 5, i / 5);
    }
    allFields_ = new QPushButton(ToQ(Cp("Все поля")), box);
    // Sets every field box and leaves the two export options as they are; nothing clears the boxes
    // in one go.
    connect(allFields_, &QPushButton::clicked, this, [this] {
        for (QCheckBox* check : fields_)
            check->setChecked(true);
    });
    // Row 4, column 2 is the bottom row to the right of the two box columns; stretching column 2
    // pushes the button to the right edge.
    grid->addWidget(allFields_, 4, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(2, 1);

    emailOnly_ = new QCheckBox(ToQ(Cp("Экспорт записей с заполненным полем E-Mail (для Outlook Express)")), this);
    emailOnly_->setChecked(preset.emailOnly);
    russian_ = new QCheckBox(ToQ(Cp("Экспорт данных для русской версии Outlook Express")), this);
    russian_->setChecked(preset.russian);
    // An import finds the header's language in the file itself.
    emailOnly_->setEnabled(!import_);
    russian_->setEnabled(!import_);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from treating OK as acceptance; only OnOk calls accept,
    // after the path check.
    ok_ = buttons->addButton(ToQ(Cp("OK")), QDialogButtonBox::ActionRole);
    auto* cancel = buttons->addButton(ToQ(Cp("Отмена")), QDialogButtonBox::RejectRole);
    // HelpRole makes the box emit helpRequested, which is connected below.
    buttons->addButton(ToQ(Cp("Справка")), QDialogButtonBox::HelpRole);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CCSVDialog::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelp(kHelpTopic); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(box);
    layout->addWidget(emailOnly_);
    layout->addWidget(russian_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The width is fixed at 560 and the height comes from the layout.
    resize(560, sizeHint().height());
    path_->setFocus();
}

void CCSVDialog::OnBrowse()
{
    FilePromptRequest request;
    // The prompt starts from the resolved path, which already carries ".csv" for an export.
    request.path = Path();
    request.title = CsvCaption(import_);
    // An import must pick an existing file; an export asks before it overwrites one.
    request.flags = import_ ? PromptFileMustExist : PromptOverwrite;
    request.open = import_;
    const FileFilter csv = CsvFilter();
    const FileFilter all = AllFilesFilter();
    request.filters = {{csv.text, csv.patterns}, {all.text, all.patterns}};
    request.defaultExtension = "csv";
    // When the prompt is cancelled, the field keeps its text.
    if (!DoPromptFileName(request))
        return;
    // A file chosen to be read keeps its name when it exists as it is.
    std::string chosen = request.path;
    // Any export choice, and an import choice that is not an existing file, goes through
    // CsvFileName.
    if (!(import_ && platform::IsRegularFile(chosen)))
        chosen = CsvFileName(chosen);
    path_->setText(PathToQ(chosen));
}

std::string CCSVDialog::Path() const
{
    // Relative text is resolved against folder_; the home folder is passed as well.
    const std::string path = ResolveTypedPath(PathFromQ(path_->text()), folder_, platform::HomeFolder());
    // An empty field stays empty rather than getting an extension, and an import path is never
    // changed.
    if (import_ || path.empty())
        return path;
    return CsvFileName(path);
}

CsvOptions CCSVDialog::Options() const
{
    CsvOptions options;
    for (int i = 0; i < CsvColumnCount; ++i)
        options.fields[size_t(i)] = fields_[size_t(i)]->isChecked();
    // The export options are masked in import mode, so a preset that has them set cannot reach an
    // import.
    options.emailOnly = !import_ && emailOnly_->isChecked();
    options.russian = !import_ && russian_->isChecked();
    return options;
}

void CCSVDialog::OnOk()
{
    // On a rejected path, the dialog stays open with the path selected for retyping.
    if (!CsvPathAcceptable(Path(), import_)) {
        ShowMessage(CsvBadPathMessage(), MsgButtons::Ok, MsgIcon::Error);
        path_->setFocus();
        path_->selectAll();
        return;
    }
    accept();
}

void RunCsvCommand(CCorvaneFrame& frame, bool import)
{
    // With no group selected, the command does nothing.
    BookGroup* group = frame.SelectedGroup();
    if (!group)
        return;
    // A non-empty refusal text means the command stops after showing it.
    if (const std::string refusal = CsvRefusal(*group, import); !refusal.empty()) {
        ShowMessage(refusal, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The help topic stays switched until the function returns, through the import or export and
    // its message.
    HelpTopicScope help(kHelpTopic);
    CCSVDialog dialog(import, CsvOptionsFromListColumns(frame.Context().settings),
                      ProposedGroupFile(platform::DocumentsFolder(), *group, "csv"), DialogParent());
    // A test hook, when set, stands in for the modal run and decides acceptance.
    const bool ok = Hooks().csvDialog ? Hooks().csvDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // The dialog object still lives here, so its widgets can be read after it has closed.
    const std::string path = dialog.Path();
    const CsvResult result =
        import ? ImportCsv(*frame.Doc(), *group, path, dialog.Options()) : ExportCsv(*group, path, dialog.Options());
    // Only a successful import shows the group again, with the first row selected.
    if (import && result.ok())
        frame.Contents()->ShowGroup(group, CContentsView::kFirstRow);
    // The result message is shown on failure as well as on success, with the icon chosen by the
    // outcome.
    ShowMessage(result.message(), MsgButtons::Ok, result.ok() ? MsgIcon::Information : MsgIcon::Error);
}

} // namespace corvane::app
