/*
 * Prints a group by way of a page written to a temporary folder of its own. RunPrintCommand builds
 * the page: a rich-text note goes through a QTextDocument turned into ASCII HTML, and any other
 * group through BuildGroupHtml. It writes the page and opens CPrnDialog on it, which reads the
 * file back into page_ and shows it in a QTextBrowser. Print and Preview both lay out the
 * browser's document through PrintOn, and ConvertPage writes page_ unchanged to a file the user
 * picks. PageFolder removes the folder when RunPrintCommand returns.
 */
#include "app/exchange/prndialog.h"

#include "app/book/corvaneframe.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/book/contentsview.h"
#include "app/book/rtfeditor.h"
#include "base/strings.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "exchange/dialogrules.h"
#include "exchange/html.h"
#include "platform/core/files.h"
#include "platform/gui/mail.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// The private folder of one print, removed with what it holds when the
// print window is done.
class PageFolder {
public:
    explicit PageFolder(std::string path) : path_(std::move(path)) {}
    // A stack object in RunPrintCommand, so the folder goes on every return after it is made, a
    // failed write of the page included.
    ~PageFolder() { QDir(PathToQ(path_)).removeRecursively(); }
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

private:
    std::string path_;
};

} // namespace

CPrnDialog::CPrnDialog(const std::string& pagePath, const std::string& proposedTarget, QWidget* parent)
    : QDialog(parent), pagePath_(pagePath), proposedTarget_(proposedTarget)
{
    setWindowTitle(ToQ(PrintCaption()));
    setWindowIcon(Icon("print"));
    setSizeGripEnabled(true);

    bar_ = new QToolBar(this);
    bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar_->setIconSize(QSize(16, 16));
    // Both the label and the tooltip go through Cp, like the other Russian texts.
    const auto add = [this](const QIcon& icon, const char* text, const char* tip) {
        QAction* action = bar_->addAction(icon, ToQ(Cp(text)));
        action->setToolTip(ToQ(Cp(tip)));
        return action;
    };
    print_ = add(Icon("print"), "Печать", "Печать");
    preview_ = add(style()->standardIcon(QStyle::SP_FileDialogContentsView), "Просмотр", "Предварительный просмотр");
    convert_ = add(Icon("html"), "Преобразовать", "Преобразование в формат HTML или RTF");
    bar_->addSeparator();
    cancel_ = add(Icon("close"), "Отмена", "Отмена");
    // The lambdas drop the bool results of Print and ConvertPage; those results only matter to
    // direct callers.
    connect(print_, &QAction::triggered, this, [this] { Print(); });
    connect(preview_, &QAction::triggered, this, &CPrnDialog::Preview);
    connect(convert_, &QAction::triggered, this, [this] { ConvertPage(); });
    connect(cancel_, &QAction::triggered, this, &QDialog::reject);

    browser_ = new QTextBrowser(this);
    // The page is shown, not browsed: its links lead nowhere from here.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    status_ = new QLabel(this);
    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(status_, 1);
    // An empty URL arrives when the pointer leaves a link, and it puts "Ready" back.
    connect(browser_, &QTextBrowser::highlighted, this,
            [this](const QUrl& link) { status_->setText(link.isEmpty() ? QStr(IDS_READY) : link.toString()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(browser_, 1);
    layout->addWidget(statusBar);
    resize(820, 620);

    // The whole file goes into page_, which ConvertPage later writes unchanged; on failure the
    // message is shown and the caller, checking PageLoaded, returns without showing the window.
    const auto read = platform::ReadWholeFile(pagePath_, page_);
    loaded_ = read.ok();
    if (loaded_) {
        // The page is Windows-1251 whatever its head says.
        browser_->setHtml(ToQ(page_));
        status_->setText(QStr(IDS_READY));
    } else {
        ShowMessage(read.message(), MsgButtons::Ok, MsgIcon::Error);
    }
}

void CPrnDialog::PrintOn(QPrinter& printer) const
{
    // Prints the browser's rendered document, not the file's bytes.
    browser_->document()->print(&printer);
}

QString CPrnDialog::DocumentName() const
{
    // The page's title: the group's name (a PDF is proposed under it).
    const QString title = browser_->documentTitle().simplified();
    // A page with no title still gets a job name.
    return title.isEmpty() ? QStringLiteral("Corvane") : title;
}

bool CPrnDialog::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocumentName());
    bool ok = false;
    if (Hooks().printerDialog) {
        ok = Hooks().printerDialog(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        // The page is always printed whole; the selection choice is not offered.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    PrintOn(printer);
    return true;
}

void CPrnDialog::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocumentName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(ToQ(Cp("Предварительный просмотр")));
    preview.resize(900, 760);
    // Each paint request lays the page out again on the preview's printer.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintOn(*p); });
    // A test hook, when set, replaces the modal preview.
    if (Hooks().printPreview)
        Hooks().printPreview(preview);
    else
        preview.exec();
}

bool CPrnDialog::ConvertPage()
{
    FilePromptRequest request;
    request.path = proposedTarget_;
    request.title = ConvertBrowseTitle();
    request.flags = PromptOverwrite;
    request.open = false;
    const FileFilter html = ConvertTexts(false).filter;
    const FileFilter all = AllFilesFilter();
    request.filters = {{html.text, html.patterns}, {all.text, all.patterns}};
    request.defaultExtension = "htm";
    // A cancelled prompt writes nothing.
    if (!DoPromptFileName(request))
        return false;
    // The name is formed for HTML (false), matching the filters and default extension above.
    const std::string target = ConvertFileName(request.path, false);
    std::string error;
    // page_ is written as it was read, so the copy keeps the page's bytes and encoding.
    if (!WriteOutputFile(target, page_, error)) {
        ShowMessage(error, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // On success, the status line shows where the page went.
    status_->setText(PathToQ(target));
    return true;
}

namespace {

// A page in ASCII, every other character as a character reference: it
// reads the same whatever code page the window or a browser assumes.
std::string AsciiHtml(const QString& html)
{
    std::string out;
    // One byte per UTF-16 unit is only a first estimate; character references make the string
    // longer.
    out.reserve(size_t(html.size()));
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one reference; "Ж"
    // (U+0416) becomes "&#1046;".
    for (const char32_t c : html.toUcs4()) {
        if (c < 0x80)
            out += char(c);
        else
            out += "&#" + std::to_string(unsigned(c)) + ";";
    }
    return out;
}

} // namespace

void RunPrintCommand(CCorvaneFrame& frame)
{
    BookGroup* group = frame.SelectedGroup();
    if (!group)
        return;
    const CCorvaneDoc& doc = *frame.Doc();
    // The root has no group name to show, so the page takes the book's title.
    const std::string title = group->parent ? group->name : doc.Title();
    std::string page;
    // Both branches leave page as ASCII or Windows-1251 HTML, which the dialog shows as
    // Windows-1251.
    if (group->type == GroupType::RtfNote) {
        // The note as the editor shows it, edits not yet stored included.
        QTextDocument note;
        // Takes the RTF from the contents view, which the existing note says includes edits not
        // yet stored.
        FillTextDocumentFromRtf(note, frame.Contents()->CurrentRtf(*group));
        // The title set here is what DocumentName later reads back as the print job's name.
        note.setMetaInformation(QTextDocument::DocumentTitle, ToQ(title));
        page = AsciiHtml(note.toHtml());
    } else
        page = BuildGroupHtml(*group, SystemTextToCp1251(doc.PathName()), {title, true}, NowLocal());

    const auto made = platform::MakePrivateTempFolder("corvane-print");
    if (!made) {
        ShowMessage(Cp("Не удалось создать папку для страницы печати: ") + made.message(), MsgButtons::Ok,
                    MsgIcon::Error);
        return;
    }
    // The folder is owned before the page is written, so a failed write still removes it.
    const PageFolder folder(made.path);
    const std::string pagePath = made.path + "/" + kPrintPageName;
    std::string error;
    if (!WriteOutputFile(pagePath, page, error)) {
        ShowMessage(error, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // The dialog is built only after the page is on disk, since its constructor reads it;
    // "Преобразовать" proposes an ".htm" file in the documents folder.
    CPrnDialog dialog(pagePath, ProposedGroupFile(platform::DocumentsFolder(), *group, "htm"), DialogParent());
    // A page that could not be read has already been reported.
    if (!dialog.PageLoaded())
        return;
    // A test hook, when set, replaces the modal run.
    if (Hooks().printWindow)
        Hooks().printWindow(dialog);
    else
        dialog.exec();
}

} // namespace corvane::app
