// The convert, print and CSV dialogs on a real book window, answered through
// the hooks: their presets and modes, the path checks and messages, the files
// they write (a page printed to PDF, a CSV read back into another book) and
// when their commands are enabled.
#include "appfixture.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/book/navigateview.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/exchange/convertdialog.h"
#include "app/exchange/csvdialog.h"
#include "app/exchange/prndialog.h"
#include "app/main/commands.h"
#include "base/text.h"
#include "exchange/dialogrules.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <regex>
#include <sys/stat.h>

namespace corvane::test {
namespace {

using namespace corvane::app;

// One message box as the message hook received it: its text and its icon, which the tests compare
// against the expected wording and the error or information kind.
struct Shown {
    std::string text; // UTF-8
    MsgIcon icon;
};

// Runs the exchange commands on real book windows. Message boxes, file prompts, help requests and
// the opening of written files are all answered through hooks and recorded in the fields below, so
// each test can check what a dialog asked, said and opened without a user.
class ExchangeTest : public ::testing::Test {
protected:
    // The context is made first because the openLink lambda is set on it. ResetHooks runs before
    // the hooks are installed, so it cannot undo them.
    void SetUp() override
    {
        context = std::make_unique<BookContext>();
        ResetHooks();
        // Each message is recorded. A box whose buttons are only Ok gets Ok; any other box gets
        // Cancel, so a question is always declined unless a test installs its own hook.
        Hooks().message = [this](const MessageRequest& r) {
            shown.push_back({U(r.text), r.icon});
            return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        };
        // The request is copied before its path is filled in, so prompts[i].path holds the path
        // the dialog proposed, not the answer. Answers come from the front of promptAnswers; an
        // empty queue means the user cancelled. For example, with two queued paths, two prompts
        // are answered and a third is cancelled.
        Hooks().filePrompt = [this](FilePromptRequest& r) {
            prompts.push_back(r);
            if (promptAnswers.empty())
                return false;
            r.path = promptAnswers.front();
            promptAnswers.pop_front();
            return true;
        };
        Hooks().help = [this](const std::string& topic) { helpTopics.push_back(topic); };
        // Returning true reports the open as done. Each path that a command opens after writing is
        // recorded, which shows whether "open afterwards" took effect.
        context->openLink = [this](const std::string& path) {
            opened.push_back(path);
            return true;
        };
    }
    // The frames are built on *context, so they are destroyed first. The hooks capture this, so
    // they are reset before the context goes.
    void TearDown() override
    {
        frames.clear();
        ResetHooks();
        context.reset();
    }

    // A book with a group "Люди" (a person with a patronymic and an e-mail,
    // a second person without one, a company, a note and a link) and a
    // rich-text group "Дневник".
    std::unique_ptr<CCorvaneDoc> SampleDoc()
    {
        // The default groups include the trash group "Корзина" that the command table below
        // selects. The title gives the book its name.
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle("book.cvb");
        BookGroup* people = AddGroup(*doc, doc->Root(), "Люди");
        BookRecord& person = AddRecord(*doc, people, RecordKind::Person, "Иванов", "Пётр");
        person.phone = "+7 (495) 111-22-33";
        ExtraValues extra;
        extra[ExtraEmail] = "petr@example.ru";
        extra[ExtraMiddleName] = Cp("Сергеевич");
        extra[ExtraHomeAddress] = Cp("Тверская, 1");
        person.extra = JoinExtra(extra);
        // The heading contains a semicolon, so the CSV round trip checks that a heading holding
        // the separator comes back whole.
        BookRecord& second = AddRecord(*doc, people, RecordKind::Person, "Петрова; Анна", "Мария");
        second.phone = "222";
        AddRecord(*doc, people, RecordKind::Company, "АО Ромашка", "Москва");
        // The note's text runs over two lines. The company, note and link are not persons, so the
        // CSV export counts only the two persons above.
        AddRecord(*doc, people, RecordKind::Note, "Заметка").info = "one\ntwo";
        AddRecord(*doc, people, RecordKind::Link, "Сайт").info = "example.org";
        // The RTF group stores its text as raw RTF. Convert must write this string unchanged, and
        // print must render it as formatted text.
        BookGroup* diary = AddGroup(*doc, doc->Root(), "Дневник", GroupType::RtfNote);
        diary->rtfText = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Tahoma;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 "
                         "\\b RTF\\b0\\par second line}";
        // Making "Люди" current and clearing the modified flag means that IsModified checks in the
        // tests see only the changes the commands make.
        doc->SetCurrentGroup(people);
        doc->SetModified(false);
        return doc;
    }

    CCorvaneFrame* Open(std::unique_ptr<CCorvaneDoc> doc)
    {
        // The frame stays alive in frames until TearDown or until a test clears the vector. The
        // returned pointer is valid only until then.
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    static CCorvaneFrame* Select(CCorvaneFrame* f, const char* utf8)
    {
        // A null name selects the root. A name that is not found is reported with the name, and
        // the test carries on.
        BookGroup* g = utf8 ? FindGroup(*f->Doc(), utf8) : f->Doc()->Root();
        EXPECT_NE(g, nullptr) << utf8;
        f->Tree()->SelectGroup(g);
        // Returning the frame lets a call chain go on, as in Select(f, "Люди")->OnCommand(...).
        return f;
    }
    static bool Enabled(CCorvaneFrame* f, int id)
    {
        CommandState state;
        // All three must agree. The frame must handle the update, the update must mark the command
        // enabled, and the direct query must also say yes. A command enabled in only one of these
        // paths counts as disabled.
        return f->UpdateCommand(id, state) && state.enabled && f->CommandEnabled(id);
    }
    static std::vector<std::string> Headings(CCorvaneFrame* f)
    {
        std::vector<std::string> out;
        CRecordsModel* m = f->Contents()->Model();
        // The rows are read in the model's display order, so the comparisons also check the order.
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(U(m->RecordAt(r)->heading));
        return out;
    }

    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    std::vector<Shown> shown;
    std::vector<FilePromptRequest> prompts;
    // Queued prompt answers, used front first by the filePrompt hook.
    std::deque<std::string> promptAnswers;
    std::vector<std::string> helpTopics;
    std::vector<std::string> opened;
    // A temporary folder for every file the tests write.
    TempDir dir;
};

// ---- commands ----------------------------------------------------------------------

TEST_F(ExchangeTest, CommandsAreEnabledByTheSelectedGroupInMenusAndTheNavigationPane)
{
    CCorvaneFrame* f = Open(SampleDoc());
    struct Case {
        const char* group; // nullptr: the root
        bool convert, print, csv;
    };
    // At the root only print is enabled. The RTF group and the trash group enable all four
    // commands.
    const Case cases[] = {
        {nullptr, false, true, false},
        {"Люди", true, true, true},
        {"Дневник", true, true, true}, // the CSV commands refuse it when run
        {"Корзина", true, true, true},
    };
    for (const Case& c : cases) {
        Select(f, c.group);
        const char* name = c.group ? c.group : "root";
        EXPECT_EQ(Enabled(f, ID_FILTER_EXPORT_HTML), c.convert) << name;
        EXPECT_EQ(Enabled(f, ID_FILE_PRINT), c.print) << name;
        EXPECT_EQ(Enabled(f, ID_CSV_EXPORT), c.csv) << name;
        EXPECT_EQ(Enabled(f, ID_CSV_IMPORT), c.csv) << name;
    }
    // The navigation pane's links follow the same rules.
    Select(f, "Люди");
    std::map<int, bool> links;
    // The links are read from the panel's first link group. Later, at() throws if a command has no
    // link there, and that fails the test.
    for (const auto& link : f->Navigation()->Panel()->Groups()[0].links)
        links[link.command] = link.enabled;
    EXPECT_TRUE(links.at(ID_FILTER_EXPORT_HTML));
    EXPECT_TRUE(links.at(ID_FILE_PRINT));
    for (int id : {ID_FILE_PRINT, ID_FILTER_EXPORT_HTML, ID_CSV_EXPORT, ID_CSV_IMPORT})
        EXPECT_EQ(FindCommand(id)->owner, CommandOwner::Book) << id;
}

// ---- convert -------------------------------------------------------------------------

TEST_F(ExchangeTest, ConvertDialogShowsTheGroupInHtmlOrRtfMode)
{
    CCorvaneFrame* f = Open(SampleDoc());
    struct Seen {
        QString caption, title, file, openText;
        bool titleEnabled, allFieldsEnabled, openOn, allOn;
    };
    std::vector<Seen> seen;
    // The hook records the dialog's state while it is open. It then returns false, which cancels
    // the dialog.
    Hooks().convertDialog = [&](CConvertDialog& d) {
        seen.push_back({d.windowTitle(), d.TitleField()->text(), d.FileField()->text(), d.OpenAfterwardsBox()->text(),
                        d.TitleField()->isEnabled(), d.AllFieldsBox()->isEnabled(), d.OpenAfterwardsBox()->isChecked(),
                        d.AllFieldsBox()->isChecked()});
        return false;
    };
    // The same command opens the dialog in HTML mode for a records group and in RTF mode for the
    // RTF group.
    Select(f, "Люди")->OnCommand(ID_FILTER_EXPORT_HTML);
    Select(f, "Дневник")->OnCommand(ID_FILTER_EXPORT_HTML);
    ASSERT_EQ(seen.size(), 2u);
    // The proposed file is the documents folder plus the group's name. The extension follows the
    // mode: ".htm" for HTML and ".rtf" for RTF.
    const QString docs = PathToQ(platform::DocumentsFolder());
    EXPECT_EQ(seen[0].caption.toStdString(), "Преобразование группы книги в формат HTML...");
    EXPECT_EQ(seen[0].title.toStdString(), "Люди");
    EXPECT_EQ(seen[0].file, docs + QString::fromUtf8("/Люди.htm"));
    EXPECT_EQ(seen[0].openText.toStdString(), "Открыть после преобразования в обозревателе");
    EXPECT_TRUE(seen[0].titleEnabled && seen[0].allFieldsEnabled && seen[0].openOn && seen[0].allOn);
    EXPECT_EQ(seen[1].caption.toStdString(), "Преобразование группы книги в формат RTF...");
    EXPECT_EQ(seen[1].file, docs + QString::fromUtf8("/Дневник.rtf"));
    EXPECT_EQ(seen[1].openText.toStdString(), "Открыть после преобразования в редакторе");
    // In RTF mode the title and all-fields choices are disabled, since the text is written as it
    // is stored.
    EXPECT_FALSE(seen[1].titleEnabled);
    EXPECT_FALSE(seen[1].allFieldsEnabled);
    EXPECT_TRUE(seen[1].openOn);
    // Cancelled: nothing written, nothing opened, nothing said.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ExchangeTest, ConvertRefusesTheRootWithoutTheDialog)
{
    // Convert is disabled at the root (see the command table), so the command function is called
    // directly to reach its refusal.
    CCorvaneFrame* f = Select(Open(SampleDoc()), nullptr);
    int dialogs = 0;
    // The comma expression counts the call and then returns false.
    Hooks().convertDialog = [&](CConvertDialog&) { return ++dialogs, false; };
    RunConvertCommand(*f);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Нельзя преобразовать корневую группу книги!");
}

TEST_F(ExchangeTest, ConvertWritesThePageWithTheDialogsChoicesAndOpensIt)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    const std::string typed = dir.file("people"); // no extension
    Hooks().convertDialog = [&](CConvertDialog& d) {
        // The angle brackets test escaping: the title must appear as &lt; and &gt; in the page.
        d.TitleField()->setText(QString::fromUtf8("Мои <люди>"));
        d.FileField()->setText(PathToQ(typed));
        d.AllFieldsBox()->setChecked(false);
        return true;
    };
    f->OnCommand(ID_FILTER_EXPORT_HTML);
    // The typed name had no extension, so ".htm" is appended to it.
    const std::string written = typed + ".htm";
    // If the file is missing, the first message shown is printed to explain why.
    ASSERT_TRUE(QFileInfo::exists(PathToQ(written))) << (shown.empty() ? "" : shown[0].text);
    const std::string page = U(ReadFile(written));
    EXPECT_NE(page.find("<title>\r\nМои &lt;люди&gt;\r\n</title>"), std::string::npos);
    EXPECT_NE(page.find("Иванов"), std::string::npos);
    // All fields off: the patronymic is not written.
    EXPECT_EQ(page.find("Сергеевич"), std::string::npos);
    EXPECT_EQ(opened, std::vector<std::string> {written});
    EXPECT_TRUE(shown.empty());

    // With all fields, and without opening it afterwards.
    opened.clear();
    // The second run types the path that already has ".htm", so no second extension is added. The
    // title is left at its preset.
    Hooks().convertDialog = [&](CConvertDialog& d) {
        d.FileField()->setText(PathToQ(written));
        d.OpenAfterwardsBox()->setChecked(false);
        return true;
    };
    f->OnCommand(ID_FILTER_EXPORT_HTML);
    // With all fields on, the patronymic is written with its bold label.
    EXPECT_NE(U(ReadFile(written)).find("<b>Отчество:</b>&nbsp;Сергеевич<br>"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExchangeTest, ConvertWritesTheRichTextByteForByte)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Дневник");
    Hooks().convertDialog = [&](CConvertDialog& d) {
        d.FileField()->setText(PathToQ(dir.file("diary")));
        return true;
    };
    f->OnCommand(ID_FILTER_EXPORT_HTML);
    // The RTF file must be exactly the stored rtfText, with no conversion.
    EXPECT_EQ(ReadFile(dir.file("diary.rtf")), FindGroup(*f->Doc(), "Дневник")->rtfText);
    EXPECT_EQ(opened, std::vector<std::string> {dir.file("diary.rtf")});
}

TEST_F(ExchangeTest, ConvertBrowsesWithTheModesFiltersAndReportsAFileThatCannotBeWritten)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Дневник");
    // The browse answer has no extension; the check below expects ".rtf" to be added to the field.
    promptAnswers = {dir.file("chosen")};
    Hooks().convertDialog = [&](CConvertDialog& d) {
        d.OnBrowse();
        EXPECT_EQ(d.FileField()->text(), PathToQ(dir.file("chosen.rtf")));
        // The folders in this path do not exist, so the file cannot be created.
        d.FileField()->setText(PathToQ(dir.file("no/such/folder/x.rtf")));
        return true;
    };
    f->OnCommand(ID_FILTER_EXPORT_HTML);
    ASSERT_EQ(prompts.size(), 1u);
    // This is the path the prompt was opened with, since the hook records the request before
    // filling in the answer.
    const FilePromptRequest& r = prompts[0];
    EXPECT_EQ(U(r.title), "Преобразовать в файл...");
    EXPECT_FALSE(r.open);
    EXPECT_TRUE(r.flags & PromptOverwrite);
    EXPECT_EQ(r.path, platform::DocumentsFolder() + "/Дневник.rtf");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(U(r.filters[0].text), "Файлы RTF (*.rtf)");
    EXPECT_EQ(r.filters[0].patterns, "*.rtf");
    EXPECT_EQ(U(r.filters[1].text), "Все файлы (*.*)");
    EXPECT_EQ(r.defaultExtension, "rtf");
    // The file could not be made: said with an error icon, nothing opened.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MsgIcon::Error);
    EXPECT_NE(shown[0].text.find("x.rtf"), std::string::npos) << shown[0].text;
    EXPECT_TRUE(opened.empty());
}

// ---- print -----------------------------------------------------------------------------

bool HaveTool(const char* name)
{
    std::string out;
    // "command -v" exits with status 0 only when the tool is found. The output is discarded.
    return RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", out) == 0;
}

int PdfPages(const std::string& pdf)
{
    std::string out;
    // Returns -1 when pdfinfo fails or prints no "Pages:" line.
    if (RunCommand("pdfinfo '" + pdf + "'", out) != 0)
        return -1;
    std::smatch m;
    // The regex captures the digits after "Pages:". For example, "Pages:          3" gives 3.
    return std::regex_search(out, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::string PdfText(const std::string& pdf)
{
    std::string out;
    // "-" sends the text to standard output. The exit status is ignored, so a failure gives an
    // empty string, and the substring checks then fail.
    RunCommand("pdftotext -layout '" + pdf + "' -", out);
    return out;
}

TEST_F(ExchangeTest, PrintShowsThePageFromAPrivateFolderThatIsRemovedAfterwards)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    std::string pagePath;
    QString caption, text;
    QStringList buttons, tips;
    // The checks run inside the hook because the page exists only while the print window is open.
    // The checks after the command show that it is removed.
    Hooks().printWindow = [&](CPrnDialog& d) {
        caption = d.windowTitle();
        text = d.Browser()->toPlainText();
        for (QAction* a : d.ToolBar()->actions()) {
            // Separators are listed as "|" and get no tooltip, so the buttons list has one entry
            // more than the tips list.
            buttons << (a->isSeparator() ? QStringLiteral("|") : a->text());
            if (!a->isSeparator())
                tips << a->toolTip();
        }
        pagePath = d.PagePath();
        const QFileInfo page(PathToQ(pagePath));
        EXPECT_EQ(page.fileName().toStdString(), "tessaly_print_template.html");
        // A folder of its own below the temporary folder, never the shared one.
        const QString folder = page.absolutePath();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("corvane-print-")) << folder.toStdString();
        // The page's folder sits directly in the system temporary folder.
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        struct stat st {};
        ASSERT_EQ(stat(PathFromQ(folder).c_str(), &st), 0);
        // Only the owner may read, write or enter the folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // The raw page file already contains the patronymic, so the page is written in its
        // detailed form.
        EXPECT_NE(ReadFile(pagePath).find(Cp("Сергеевич")), std::string::npos);
    };
    f->OnCommand(ID_FILE_PRINT);
    ASSERT_FALSE(pagePath.empty());
    EXPECT_EQ(caption.toStdString(), "Печать группы книги...");
    EXPECT_EQ(buttons.join(',').toStdString(), "Печать,Просмотр,Преобразовать,|,Отмена");
    EXPECT_EQ(tips.join(',').toStdString(),
              "Печать,Предварительный просмотр,Преобразование в формат HTML или RTF,Отмена");
    // The page is shown in its detailed form, Cyrillic intact.
    for (const char* expected : {"Иванов", "Пётр", "Сергеевич", "Петрова; Анна", "АО Ромашка", "Тверская, 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Once the command has returned, both the page and its private folder are gone.
    EXPECT_FALSE(QFileInfo::exists(PathToQ(pagePath)));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(PathToQ(pagePath)).absolutePath()));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ExchangeTest, PrintToAPdfFileGivesTheGroupsRecordsOnThePreviewsPages)
{
    // The page count and the text of the PDF are read with poppler's tools. Without them the test
    // is skipped.
    if (!HaveTool("pdftotext") || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed";
    auto doc = SampleDoc();
    BookGroup* many = AddGroup(*doc, doc->Root(), "Много");
    // 150 persons are enough to need more than one printed page.
    for (int i = 1; i <= 150; ++i) {
        BookRecord& r = AddRecord(*doc, many, RecordKind::Person, "Фамилия" + std::to_string(i), "Имя");
        r.phone = std::to_string(1000 + i);
    }
    CCorvaneFrame* f = Open(std::move(doc));

    struct Case {
        const char* group;
        std::vector<const char*> texts;
        bool severalPages;
    };
    const Case cases[] = {
        {"Люди", {"Люди", "Иванов", "Сергеевич", "petr@example.ru", "АО Ромашка", "Петрова; Анна"}, false},
        {"Много", {"Фамилия75", "Фамилия150", "1150"}, true},
        // A rich-text group prints its note as the editor shows it.
        {"Дневник", {"Привет RTF", "second line"}, false},
    };
    for (const Case& c : cases) {
        // "Много" writes many.pdf. The other two groups share group.pdf, and each case overwrites
        // the previous one.
        const std::string pdf = dir.file(std::string(c.group == std::string("Много") ? "many" : "group") + ".pdf");
        int previewPages = 0;
        bool printed = false;
        // The printer dialog is answered by sending the job to a PDF file, and it is accepted.
        Hooks().printerDialog = [&](QPrinter& printer) {
            // The job, and a PDF the printer dialog proposes, take the group's name.
            EXPECT_EQ(printer.docName().toStdString(), c.group);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(PathToQ(pdf));
            return true;
        };
        // The preview is laid out and its pages are counted, so the printed PDF can be compared
        // with what the preview showed.
        Hooks().printPreview = [&](QPrintPreviewDialog& preview) {
            auto* widget = preview.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(widget, nullptr);
            widget->updatePreview();
            previewPages = widget->pageCount();
        };
        Hooks().printWindow = [&](CPrnDialog& d) {
            d.PreviewAction()->trigger();
            // Print returns whether anything was printed.
            printed = d.Print();
        };
        Select(f, c.group)->OnCommand(ID_FILE_PRINT);
        ASSERT_TRUE(printed) << c.group;
        const int pages = PdfPages(pdf);
        EXPECT_EQ(pages, previewPages) << c.group;
        EXPECT_EQ(pages > 1, c.severalPages) << c.group << ": " << pages;
        const std::string text = PdfText(pdf);
        for (const char* expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << c.group << ": " << expected << "\n" << text;
    }

    // A cancelled printer dialog prints nothing.
    Hooks().printerDialog = [](QPrinter&) { return false; };
    // printed starts as true, so a false result proves that Print ran and refused.
    bool printed = true;
    Hooks().printWindow = [&](CPrnDialog& d) { printed = d.Print(); };
    f->OnCommand(ID_FILE_PRINT);
    EXPECT_FALSE(printed);
}

TEST_F(ExchangeTest, PrintSavesThePageElsewhereAndReportsAFailedCopy)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    std::string page;
    // The first answer lacks an extension and gets ".htm". The second names a missing folder, so
    // that copy fails.
    promptAnswers = {dir.file("saved"), dir.file("missing/folder/saved.htm")};
    Hooks().printWindow = [&](CPrnDialog& d) {
        // The page is read while the window is open, because it is removed when the window closes.
        page = ReadFile(d.PagePath());
        // The first ConvertPage uses the first answer and succeeds. The second uses the second
        // answer and fails with an error message.
        EXPECT_TRUE(d.ConvertPage());
        EXPECT_FALSE(d.ConvertPage());
    };
    f->OnCommand(ID_FILE_PRINT);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(U(prompts[0].title), "Преобразовать в файл...");
    EXPECT_EQ(prompts[0].path, platform::DocumentsFolder() + "/Люди.htm");
    EXPECT_EQ(U(prompts[0].filters.at(0).text), "Файлы HTML (*.htm, *.html)");
    EXPECT_EQ(prompts[0].defaultExtension, "htm");
    ASSERT_FALSE(page.empty());
    // The saved copy is byte for byte the page that was shown.
    EXPECT_EQ(ReadFile(dir.file("saved.htm")), page);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MsgIcon::Error);
}

// ---- CSV -------------------------------------------------------------------------------

TEST_F(ExchangeTest, CsvDialogStartsFromTheListColumnsAndItsMode)
{
    // These three list-column settings appear in the presets below: the last name off, and the
    // middle name and web page on.
    context->settings.rcFam = 0;
    context->settings.rcName2 = 1;
    context->settings.rcWww = 1;
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    std::vector<std::string> captions;
    std::vector<std::vector<bool>> boxes;
    std::vector<bool> optionsEnabled;
    Hooks().csvDialog = [&](CCSVDialog& d) {
        captions.push_back(d.windowTitle().toStdString());
        std::vector<bool> on;
        for (int c = 0; c < CsvColumnCount; ++c)
            on.push_back(d.FieldBox(c)->isChecked());
        boxes.push_back(on);
        // Both options are enabled only in export mode, so the recorded values are true for export
        // and false for import.
        optionsEnabled.push_back(d.EmailOnlyBox()->isEnabled() && d.RussianBox()->isEnabled());
        EXPECT_EQ(d.PathField()->text(), PathToQ(platform::DocumentsFolder() + "/Люди.csv"));
        EXPECT_FALSE(d.EmailOnlyBox()->isChecked());
        EXPECT_FALSE(d.RussianBox()->isChecked());
        // "Все поля" turns every box on; the help is the CSV page.
        d.AllFieldsButton()->click();
        for (int c = 0; c < CsvColumnCount; ++c)
            EXPECT_TRUE(d.FieldBox(c)->isChecked()) << c;
        // The help button is found by its caption and clicked. The hook then returns false, which
        // cancels the dialog.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("Справка"))
                b->click();
        return false;
    };
    f->OnCommand(ID_CSV_EXPORT);
    f->OnCommand(ID_CSV_IMPORT);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Преобразовать в файл CSV...");
    EXPECT_EQ(captions[1], "Импорт данных из файла CSV...");
    // First, middle, last, e-mail, home, phone, mobile, web, ICQ, work phone.
    const std::vector<bool> expected {true, true, false, true, false, true, true, true, false, false};
    EXPECT_EQ(boxes[0], expected);
    EXPECT_EQ(boxes[1], expected);
    EXPECT_EQ(optionsEnabled, (std::vector<bool> {true, false}));
    EXPECT_EQ(helpTopics, (std::vector<std::string> {"csv.htm", "csv.htm"}));
    // Nothing was stored of the choices.
    EXPECT_EQ(context->settings.rcFam, 0);
}

TEST_F(ExchangeTest, CsvPathChecksKeepTheDialogOpenWithTheMessage)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    // An existing CSV file, so one import case can be accepted.
    WriteFile(dir.file("in.csv"), "First Name;Last Name\r\nA;B\r\n");
    struct Case {
        bool import;
        std::string typed;
        bool accepted;
    };
    // Import needs an existing file, so a missing name, a folder or an empty path is refused.
    // Export refuses a folder and a path in a missing folder, and accepts a plain new name.
    const Case cases[] = {
        {true, dir.file("absent.csv"), false},
        {true, dir.path().string(), false},
        {true, "", false},
        {true, dir.file("in.csv"), true},
        {false, dir.path().string() + "/", false},
        {false, dir.file("no/folder.csv"), false},
        {false, dir.file("out"), true},
    };
    for (const Case& c : cases) {
        shown.clear();
        bool accepted = false;
        // The hook types the path and clicks OK. A refused path leaves the dialog open, so its
        // result is not Accepted. It then returns false, so the command goes no further.
        Hooks().csvDialog = [&](CCSVDialog& d) {
            d.PathField()->setText(PathToQ(c.typed));
            d.OkButton()->click();
            accepted = d.result() == QDialog::Accepted;
            return false; // the command itself is not the point here
        };
        f->OnCommand(c.import ? ID_CSV_IMPORT : ID_CSV_EXPORT);
        EXPECT_EQ(accepted, c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_TRUE(shown.empty()) << c.typed;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.typed;
            EXPECT_EQ(shown[0].text, "Введите корректное имя файла! (Возможно файл не найден!)");
            EXPECT_EQ(shown[0].icon, MsgIcon::Error);
        }
    }
}

TEST_F(ExchangeTest, CsvExportedThroughTheDialogReadsBackIntoAnotherBook)
{
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "russian" : "english");
        // Each pass starts with a fresh window and no recorded messages.
        frames.clear();
        shown.clear();
        CCorvaneFrame* from = Select(Open(SampleDoc()), "Люди");
        const std::string typed = dir.file(russian ? "people-ru" : "people");
        Hooks().csvDialog = [&](CCSVDialog& d) {
            d.PathField()->setText(PathToQ(typed));
            d.AllFieldsButton()->click();
            d.RussianBox()->setChecked(russian);
            d.OkButton()->click();
            return d.result() == QDialog::Accepted;
        };
        from->OnCommand(ID_CSV_EXPORT);
        const std::string file = typed + ".csv";
        // Two records are counted, the two persons. The company, note and link are left out.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, MsgIcon::Information);
        EXPECT_EQ(shown[0].text, "Экспорт записей в файл \"" + file + "\" завершен!\nСделано записей: 2.\nФормат: "
                                     + (russian ? "русскоязычный." : "англоязычный."));

        auto other = std::make_unique<CCorvaneDoc>();
        other->InitNewBook();
        other->CreateDefaultGroups();
        BookGroup* target = AddGroup(*other, other->Root(), "Импорт");
        other->SetModified(false);
        CCorvaneFrame* to = Select(Open(std::move(other)), "Импорт");
        Hooks().csvDialog = [&](CCSVDialog& d) {
            // The e-mail-only option applies to export alone, so it is disabled here.
            EXPECT_FALSE(d.EmailOnlyBox()->isEnabled());
            d.PathField()->setText(PathToQ(file));
            // The patronymic and the home address are no columns of the list.
            EXPECT_FALSE(d.FieldBox(CsvMiddleName)->isChecked());
            // "Все поля" turns on the patronymic and home-address columns, so these values are
            // read from the file as well.
            d.AllFieldsButton()->click();
            d.OkButton()->click();
            return d.result() == QDialog::Accepted;
        };
        to->OnCommand(ID_CSV_IMPORT);
        // shown was not cleared after the export, so the import message is the second entry.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].icon, MsgIcon::Information);
        EXPECT_EQ(shown[1].text, "Импорт записей из файла \"" + file + "\" завершен!\nСделано записей: 2.\nФормат: "
                                     + (russian ? "русскоязычный." : "англоязычный."));
        EXPECT_TRUE(to->Doc()->IsModified());
        // The list shows the imported persons at once, the first selected.
        EXPECT_EQ(Headings(to), (std::vector<std::string> {"Иванов", "Петрова; Анна"}));
        EXPECT_EQ(to->Contents()->FirstSelected(), to->Contents()->Model()->RecordAt(0));
        ASSERT_EQ(target->records.size(), 2u);
        // The record is picked by its heading, so the check does not depend on the import order.
        const BookRecord& ivanov = target->records[0].heading == Cp("Иванов") ? target->records[0] : target->records[1];
        EXPECT_EQ(ivanov.kind, RecordKind::Person);
        EXPECT_EQ(U(ivanov.name), "Пётр");
        EXPECT_EQ(ivanov.phone, "+7 (495) 111-22-33");
        const ExtraValues extra = SplitExtra(ivanov.extra);
        EXPECT_EQ(U(extra[ExtraMiddleName]), "Сергеевич");
        EXPECT_EQ(extra[ExtraEmail], "petr@example.ru");
        EXPECT_EQ(U(extra[ExtraHomeAddress]), "Тверская, 1");
    }
}

TEST_F(ExchangeTest, CsvRefusesRtfGroupsTheRootAndFilesWithoutAFirstName)
{
    CCorvaneFrame* f = Open(SampleDoc());
    int dialogs = 0;
    // Counts how often the dialog opens. The refusals below must come before it.
    Hooks().csvDialog = [&](CCSVDialog&) { return ++dialogs, false; };
    Select(f, "Дневник");
    f->OnCommand(ID_CSV_EXPORT);
    f->OnCommand(ID_CSV_IMPORT);
    Select(f, nullptr);
    // CSV is disabled at the root, so the command function is called directly, first for export
    // (false) and then for import (true).
    RunCsvCommand(*f, false);
    RunCsvCommand(*f, true);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Нльзя экспортировать/импортировать файл CSV для группы RTF!");
    EXPECT_EQ(shown[1].text, shown[0].text);
    EXPECT_EQ(shown[2].text, "Нельзя экспортировать корневую группу книги!");
    // Only the start of the import refusal is matched, as a substring.
    EXPECT_NE(shown[3].text.find("В корневую группу книги нельзя импортировать записи"), std::string::npos);

    // A file without a first-name column: the message, nothing imported.
    shown.clear();
    // This file has no "First Name" column, so the import must stop before it changes the book.
    WriteFile(dir.file("bad.csv"), "Last Name;Home Phone\r\nX;1\r\n");
    BookGroup* people = FindGroup(*f->Doc(), "Люди");
    const size_t before = people->records.size();
    Select(f, "Люди");
    Hooks().csvDialog = [&](CCSVDialog& d) {
        d.PathField()->setText(PathToQ(dir.file("bad.csv")));
        d.OkButton()->click();
        return d.result() == QDialog::Accepted;
    };
    f->OnCommand(ID_CSV_IMPORT);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Не найдено поле \"Имя\" (First Name)! Импорт невозможен!");
    EXPECT_EQ(people->records.size(), before);
    // The book stays unmodified because the refusal comes before any record is added.
    EXPECT_FALSE(f->Doc()->IsModified());
}

TEST_F(ExchangeTest, CsvBrowseOffersCsvFilesAndAddsTheExtension)
{
    CCorvaneFrame* f = Select(Open(SampleDoc()), "Люди");
    WriteFile(dir.file("plain"), "First Name\r\n"); // an existing file without extension
    // The export answer gets ".csv" appended. The import answer is an existing file without an
    // extension, and it is kept as chosen.
    promptAnswers = {dir.file("chosen"), dir.file("plain")};
    std::vector<QString> paths;
    Hooks().csvDialog = [&](CCSVDialog& d) {
        d.OnBrowse();
        paths.push_back(d.PathField()->text());
        return false;
    };
    f->OnCommand(ID_CSV_EXPORT);
    f->OnCommand(ID_CSV_IMPORT);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(paths, (std::vector<QString> {PathToQ(dir.file("chosen.csv")), PathToQ(dir.file("plain"))}));
    EXPECT_EQ(U(prompts[0].title), "Преобразовать в файл CSV...");
    EXPECT_FALSE(prompts[0].open);
    EXPECT_TRUE(prompts[0].flags & PromptOverwrite);
    EXPECT_EQ(U(prompts[1].title), "Импорт данных из файла CSV...");
    EXPECT_TRUE(prompts[1].open);
    // An import prompt accepts only an existing file.
    EXPECT_TRUE(prompts[1].flags & PromptFileMustExist);
    for (const FilePromptRequest& r : prompts) {
        ASSERT_EQ(r.filters.size(), 2u);
        EXPECT_EQ(U(r.filters[0].text), "Файлы CSV (*.csv)");
        EXPECT_EQ(r.filters[0].patterns, "*.csv");
        EXPECT_EQ(r.defaultExtension, "csv");
    }
}

// ---- the main window ----------------------------------------------------------------

using ExchangeFrameTest = AppTest;

TEST_F(ExchangeFrameTest, TheMainWindowsActionsFollowTheGroupAndReachTheDialogs)
{
    const std::string book = dir.file("book.cvb");
    // The setting is written before Start, so it is in effect when the main window opens.
    MakeBook(book);
    WriteSetting("StartWithCal", 0);
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    // The only book window must be a CCorvaneFrame; the cast gives null otherwise.
    auto* window = dynamic_cast<CCorvaneFrame*>(Frame().BookWindows()[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    const auto enabled = [this](int id) { return Frame().Action(id)->isEnabled(); };
    window->Tree()->SelectGroup(window->Doc()->Root());
    // The actions' enabled states change only when UpdateCommands runs after the selection. At the
    // root only print stays enabled.
    Frame().UpdateCommands();
    EXPECT_TRUE(enabled(ID_FILE_PRINT));
    EXPECT_FALSE(enabled(ID_FILTER_EXPORT_HTML));
    EXPECT_FALSE(enabled(ID_CSV_EXPORT));
    EXPECT_FALSE(enabled(ID_CSV_IMPORT));

    // The notes slot group is an ordinary group, and there all four actions are enabled.
    BookGroup* notes = window->Doc()->Slot(SpecialSlot::Notes);
    ASSERT_NE(notes, nullptr);
    window->Tree()->SelectGroup(notes);
    Frame().UpdateCommands();
    for (int id : {ID_FILE_PRINT, ID_FILTER_EXPORT_HTML, ID_CSV_EXPORT, ID_CSV_IMPORT})
        EXPECT_TRUE(enabled(id)) << id;

    std::vector<std::string> reached;
    // The help topic is recorded while each dialog is open.
    std::vector<std::string> topics; // the program's help topic while each dialog is open
    Hooks().printWindow = [&](CPrnDialog& d) { reached.push_back(d.windowTitle().toStdString()); };
    Hooks().convertDialog = [&](CConvertDialog& d) {
        topics.push_back(App().helpTopic);
        // The comma expression records the title and returns false, so each dialog is cancelled.
        return reached.push_back(d.windowTitle().toStdString()), false;
    };
    Hooks().csvDialog = [&](CCSVDialog& d) {
        topics.push_back(App().helpTopic);
        return reached.push_back(d.windowTitle().toStdString()), false;
    };
    for (int id : {ID_FILE_PRINT, ID_FILTER_EXPORT_HTML, ID_CSV_EXPORT, ID_CSV_IMPORT})
        Frame().Action(id)->trigger();
    EXPECT_EQ(reached,
              (std::vector<std::string> {"Печать группы книги...", "Преобразование группы книги в формат HTML...",
                                         "Преобразовать в файл CSV...", "Импорт данных из файла CSV..."}));
    // No messages were shown during any of the four commands.
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace corvane::test
