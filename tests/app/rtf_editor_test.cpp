// The rich-text pane of RTF note groups: a note shown and left alone keeps
// its bytes, a note formatted through the commands keeps its formats across
// a save and a reopen, pasted rich text keeps its formats, and the links,
// the edit commands and the editor's set-up.
#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/book/rtfeditor.h"
#include "app/common/testhooks.h"
#include "app/main/commands.h"
#include "appfixture.h"
#include "base/text.h"
#include "controls/colourpopup.h"
#include "book/bookfile.h"
#include "book/grouptree.h"
#include "exchange/rtfreader.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using namespace corvane::app;

const std::string kRtfDir = std::string(CORVANE_TEST_DATA) + "/exchange/rtf/";

class RtfPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<BookContext>();
        ResetHooks();
        Hooks().message = [](const MessageRequest&) { return MsgResult::Cancel; };
        // Every link the editor asks to open is recorded here instead of being opened, so the
        // tests can check which address a click produced.
        context->openLink = [this](const std::string& link) {
            opened.push_back(link);
            return true;
        };
    }
    void TearDown() override
    {
        // The frames go first because each was built on *context; clearing them after
        // context.reset() would leave them holding a reference to a destroyed context.
        frames.clear();
        ResetHooks();
        context.reset();
    }

    // A book with the default groups, a group of records and an RTF group
    // holding `rtf`, saved as dir/book.cvb.
    std::string SaveBookWithNote(const std::string& rtf)
    {
        // Built in a local document and written straight to disk, so each test starts from a saved
        // file rather than from an in-memory book.
        CCorvaneDoc doc;
        doc.InitNewBook();
        doc.CreateDefaultGroups();
        AddGroup(doc, doc.Root(), "Люди");
        BookGroup* note = AddGroup(doc, doc.Root(), "Заметка RTF", GroupType::RtfNote);
        note->rtfText = rtf;
        const std::string path = dir.file("book.cvb");
        QuietDiagnostics quiet;
        // EXPECT rather than ASSERT, so the path is still returned after a failed save and the
        // test goes on to fail at the load.
        EXPECT_TRUE(SaveBook(doc, path));
        return path;
    }

    CCorvaneFrame* OpenFile(const std::string& path)
    {
        // The frame takes ownership of the loaded document. The returned pointer stays valid until
        // frames is cleared, by a test or by TearDown.
        auto doc = std::make_unique<CCorvaneDoc>();
        QuietDiagnostics quiet;
        EXPECT_TRUE(LoadBook(path, *doc));
        doc->SetPathName(path);
        doc->SetTitle("book.cvb");
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    static CRtfEditor* ShowNote(CCorvaneFrame* f)
    {
        // Selecting the RTF group is what puts the editor into the contents view; the returned
        // editor belongs to that view.
        f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Заметка RTF"));
        EXPECT_TRUE(f->Contents()->ShowsRtf());
        return f->Contents()->Editor();
    }

    // Selects characters [from, to) of the editor's text.
    static void Select(CRtfEditor* e, int from, int to)
    {
        // Positions are the document's character positions, where each block separator counts as
        // one character. For example, with "один два" selected from 0 to 4, the selection is
        // "один".
        QTextCursor c(e->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }

    static const rtf::Run* RunWith(const rtf::Document& doc, std::u16string_view text)
    {
        // Returns the first run, in document order, whose text contains the given text, not only
        // runs that equal it. The pointer points into doc, so doc must outlive it.
        for (const rtf::Paragraph& p : doc.paragraphs)
            for (const rtf::Run& r : p.runs)
                if (r.text.find(text) != std::u16string::npos)
                    return &r;
        return nullptr;
    }

    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    std::vector<std::string> opened;
    TempDir dir;
};

TEST_F(RtfPaneTest, ANoteShownButNotChangedKeepsItsBytes)
{
    const std::string original = ReadFile(kRtfDir + "wordproc.rtf");
    const std::string path = SaveBookWithNote(original);
    CCorvaneFrame* f = OpenFile(path);
    CRtfEditor* e = ShowNote(f);
    // begin() is the first block, so this checks that the note's first paragraph was loaded as
    // text.
    EXPECT_EQ(u"Заголовок", e->document()->begin().text().toStdU16String());
    EXPECT_FALSE(e->IsChanged());
    // Away and back, then saved through the window's command.
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    ShowNote(f);
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    EXPECT_FALSE(f->Doc()->IsModified());
    f->Doc()->SetModified(true); // a change elsewhere makes the save write
    // The saved rtfText is compared with the original file's bytes, so an editor that rewrote the
    // note on the way out would fail here.
    ASSERT_TRUE(f->Save(false));
    CCorvaneDoc back;
    QuietDiagnostics quiet;
    ASSERT_TRUE(LoadBook(path, back));
    EXPECT_EQ(original, FindGroup(back, "Заметка RTF")->rtfText);
}

TEST_F(RtfPaneTest, AFormattedNoteKeepsItsFormatsAfterSaveAndReopen)
{
    const std::string path = SaveBookWithNote({});
    CCorvaneFrame* f = OpenFile(path);
    CRtfEditor* e = ShowNote(f);
    // Each newline starts a new paragraph, which gives the five paragraphs checked after the
    // reopen.
    e->InsertText(QStringLiteral("Заголовок\nПривет, жирный мир\nпункт один\nпункт два\nH2O и x2"));
    QTextDocument* d = e->document();
    // find() returns a cursor that selects the first match. The format commands then act on that
    // word alone.
    const auto at = [d](const char* utf8) { return d->find(QString::fromUtf8(utf8)); };

    // Title: centred, bigger, in a font of its own, red.
    e->setTextCursor(at("Заголовок"));
    // ASSERT on this first command only, because it confirms the frame sends format commands to
    // the editor at all.
    ASSERT_TRUE(f->OnCommand(ID_FORMAT_CENTER));
    e->SetFontSize(18);
    e->SetFontFamily(QStringLiteral("Times New Roman"));
    Hooks().colourDialog = [](QColor& c) {
        c = QColor(200, 0, 0);
        return true;
    };
    // The colour command takes its colour from the hooked dialog, which returns the red set just
    // above.
    f->OnCommand(ID_FORMAT_COLOUR);
    // Bold, italic, underlined, struck out, capitals, highlighted words.
    e->setTextCursor(at("жирный"));
    for (int id : {ID_FORMAT_BOLD, ID_FORMAT_ITALIC, ID_FORMAT_UNDERLINE})
        f->OnCommand(id);
    e->setTextCursor(at("мир"));
    f->OnCommand(ID_FORMAT_STRIKE);
    f->OnCommand(ID_FORMAT_CAPITALS);
    Hooks().colourDialog = [](QColor& c) {
        c = QColor(255, 255, 0);
        return true;
    };
    f->OnCommand(ID_FORMAT_HIGHLIGHT);
    // A bulleted list, then the paragraph dialog's indents on a line.
    QTextCursor items = at("пункт один");
    // The anchor stays at the start of the first item and the position moves to the end of the
    // second, so the bullet command covers both paragraphs.
    items.setPosition(at("пункт два").selectionEnd(), QTextCursor::KeepAnchor);
    e->setTextCursor(items);
    f->OnCommand(ID_FORMAT_BULLETS);
    e->setTextCursor(at("Привет"));
    Hooks().paragraphDialog = [](rtf::ParagraphIndents& v) {
        v.left = 720;
        v.right = 360;
        v.first = -180;
        v.alignment = rtf::Alignment::Right;
        return true;
    };
    f->OnCommand(ID_FORMAT_PARAGRAPH);
    // Super- then subscript leaves subscript.
    QTextCursor two = at("H2O");
    // Moves from the start of "H2O" to its "2", then selects that single character. The same is
    // done further on for the last character of "x2".
    two.setPosition(two.selectionStart() + 1);
    two.setPosition(two.position() + 1, QTextCursor::KeepAnchor);
    e->setTextCursor(two);
    f->OnCommand(ID_FORMAT_SUPERSCRIPT);
    // Both commands act on the same character, so the later one wins and it ends up as subscript.
    f->OnCommand(ID_FORMAT_SUBSCRIPT);
    QTextCursor sq = at("x2");
    sq.setPosition(sq.selectionEnd() - 1);
    sq.setPosition(sq.position() + 1, QTextCursor::KeepAnchor);
    e->setTextCursor(sq);
    f->OnCommand(ID_FORMAT_SUPERSCRIPT);
    EXPECT_TRUE(e->IsChanged());

    // Moving to another group puts the text back and marks the book.
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    EXPECT_TRUE(f->Doc()->IsModified());
    ASSERT_TRUE(f->Save(false));

    // The first frame is closed before the file is reopened, so the checks read what was saved and
    // not what is left in memory.
    frames.clear();
    CCorvaneFrame* again = OpenFile(path);
    CRtfEditor* back = ShowNote(again);
    // DocumentOf turns the editor's document back into the rtf model, which has the runs and
    // paragraph fields checked below.
    const rtf::Document doc = DocumentOf(*back->document());
    ASSERT_EQ(5u, doc.paragraphs.size()) << rtf::PlainTextUtf8(doc);
    // Bulleted paragraphs come out of the plain-text form with a "• " prefix.
    EXPECT_EQ("Заголовок\nПривет, жирный мир\n• пункт один\n• пункт два\nH2O и x2\n", rtf::PlainTextUtf8(doc));
    EXPECT_EQ(rtf::Alignment::Center, doc.paragraphs[0].alignment);
    const rtf::Run* title = RunWith(doc, u"Заголовок");
    ASSERT_TRUE(title);
    // Half-points are twice the point size, so the 18 points set on the title become 36.
    EXPECT_EQ(36, title->format.halfPoints);
    EXPECT_EQ(u"Times New Roman", title->format.font);
    EXPECT_TRUE(title->format.color == (rtf::Color {200, 0, 0}));
    const rtf::Run* bold = RunWith(doc, u"жирный");
    ASSERT_TRUE(bold);
    EXPECT_EQ(u"жирный", bold->text);
    EXPECT_TRUE(bold->format.bold && bold->format.italic && bold->format.underline);
    const rtf::Run* world = RunWith(doc, u"мир");
    ASSERT_TRUE(world);
    // "мир" is its own run and not bold, which shows that the bold applied to "жирный" did not
    // spread past that word.
    EXPECT_TRUE(world->format.strike && world->format.caps && !world->format.bold);
    EXPECT_TRUE(world->format.highlight == (rtf::Color {255, 255, 0}));
    EXPECT_EQ(rtf::Alignment::Right, doc.paragraphs[1].alignment);
    EXPECT_EQ(720, doc.paragraphs[1].leftIndent);
    EXPECT_EQ(360, doc.paragraphs[1].rightIndent);
    EXPECT_EQ(-180, doc.paragraphs[1].firstIndent);
    EXPECT_EQ(rtf::ListKind::Bullet, doc.paragraphs[2].list);
    EXPECT_EQ(rtf::ListKind::Bullet, doc.paragraphs[3].list);
    EXPECT_EQ(rtf::ListKind::None, doc.paragraphs[4].list);
    const auto& runs = doc.paragraphs[4].runs;
    ASSERT_EQ(4u, runs.size()); // H, 2, O и x, 2
    EXPECT_EQ(rtf::VerticalAlign::Sub, runs[1].format.vertical);
    EXPECT_EQ(rtf::VerticalAlign::Super, runs[3].format.vertical);
    EXPECT_EQ(u"2", runs[3].text);
    // Showing the reopened note without editing it must not mark the book as changed.
    EXPECT_FALSE(again->Doc()->IsModified());
}

TEST_F(RtfPaneTest, TogglesFollowTheSelectionAndTheNumberingRule)
{
    CCorvaneFrame* f = OpenFile(SaveBookWithNote({}));
    CRtfEditor* e = ShowNote(f);
    e->InsertText(QStringLiteral("один два"));
    // Characters 0 to 4 select only "один".
    Select(e, 0, 4);
    f->OnCommand(ID_FORMAT_BOLD);
    CommandState state;
    ASSERT_TRUE(f->UpdateCommand(ID_FORMAT_BOLD, state));
    EXPECT_TRUE(state.enabled && state.checked);
    // Partly bold: the toggle makes all of it bold, and then plain again.
    Select(e, 0, 8);
    ASSERT_TRUE(f->UpdateCommand(ID_FORMAT_BOLD, state));
    EXPECT_FALSE(state.checked);
    // A font weight above QFont::Medium counts as bold, so the mixed state shows that only part of
    // the selection is bold.
    EXPECT_EQ(rtf::TriState::Mixed, e->SelectionState([](const auto& c) { return c.fontWeight() > QFont::Medium; }));
    f->OnCommand(ID_FORMAT_BOLD);
    EXPECT_EQ(rtf::TriState::On, e->SelectionState([](const auto& c) { return c.fontWeight() > QFont::Medium; }));
    f->OnCommand(ID_FORMAT_BOLD);
    EXPECT_EQ(rtf::TriState::Off, e->SelectionState([](const auto& c) { return c.fontWeight() > QFont::Medium; }));

    // Numbering twice in a row: on, then off again with no indent.
    f->OnCommand(ID_FORMAT_NUMBERING);
    ASSERT_TRUE(e->textCursor().block().textList());
    EXPECT_EQ(QTextListFormat::ListDecimal, e->textCursor().block().textList()->format().style());
    ASSERT_TRUE(f->UpdateCommand(ID_FORMAT_NUMBERING, state));
    EXPECT_TRUE(state.checked);
    f->OnCommand(ID_FORMAT_NUMBERING);
    EXPECT_FALSE(e->textCursor().block().textList());
    // Turning numbering off again must also remove the indent that the list added.
    EXPECT_EQ(0, e->Indents().left);
    EXPECT_EQ(0, e->Indents().first);

    // Undo and redo are the editor's own.
    ASSERT_TRUE(f->UpdateCommand(ID_EDIT_UNDO, state));
    EXPECT_TRUE(state.enabled);
    const QString before = e->toPlainText();
    Select(e, 0, 4);
    f->OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(QStringLiteral(" два"), e->toPlainText());
    f->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(before, e->toPlainText());
    f->OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(QStringLiteral(" два"), e->toPlainText());

    // Without a selection cut, copy and delete are off; select all is on.
    Select(e, 0, 0);
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR}) {
        ASSERT_TRUE(f->UpdateCommand(id, state));
        EXPECT_FALSE(state.enabled) << id;
    }
    f->OnCommand(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(e->toPlainText(), e->textCursor().selectedText());

    // A group of records: the format commands are off.
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    ASSERT_TRUE(f->UpdateCommand(ID_FORMAT_BOLD, state));
    EXPECT_FALSE(state.enabled);
}

TEST_F(RtfPaneTest, PastedRichTextKeepsItsTextAndMainFormats)
{
    CCorvaneFrame* f = OpenFile(SaveBookWithNote({}));
    CRtfEditor* e = ShowNote(f);
    // HTML as browsers and word processors put it on the clipboard.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<p><b>Жирный</b> и <i>курсив</i>, <a href=\"http://example.com/\">ссылка</a></p>"
                                 "<ul><li>пункт</li></ul>"));
    // The plain-text form is set too, so the check below shows that the HTML form was used when
    // both were offered.
    html->setText(QStringLiteral("Жирный и курсив, ссылка\nпункт"));
    QApplication::clipboard()->setMimeData(html);
    f->OnCommand(ID_EDIT_PASTE);
    rtf::Document doc = DocumentOf(*e->document());
    EXPECT_NE(std::string::npos, rtf::PlainTextUtf8(doc).find("Жирный и курсив, ссылка")) << rtf::PlainTextUtf8(doc);
    ASSERT_TRUE(RunWith(doc, u"Жирный"));
    EXPECT_TRUE(RunWith(doc, u"Жирный")->format.bold);
    ASSERT_TRUE(RunWith(doc, u"курсив"));
    EXPECT_TRUE(RunWith(doc, u"курсив")->format.italic);
    ASSERT_TRUE(RunWith(doc, u"ссылка"));
    EXPECT_EQ(u"http://example.com/", RunWith(doc, u"ссылка")->format.link);

    // RTF from a word processor goes through our reader.
    e->selectAll();
    // textCursor() returns a copy, but that copy still edits the same document, so the selected
    // text really is removed.
    e->textCursor().removeSelectedText();
    auto* rtfData = new QMimeData;
    // The text/rtf form is set together with a plain form that says "plain". Only a paste that
    // read the RTF can produce the formatted runs checked below.
    rtfData->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(ReadFile(kRtfDir + "wordproc.rtf")));
    rtfData->setText(QStringLiteral("plain"));
    QApplication::clipboard()->setMimeData(rtfData);
    f->OnCommand(ID_EDIT_PASTE);
    doc = DocumentOf(*e->document());
    ASSERT_TRUE(RunWith(doc, u"Заголовок")) << rtf::PlainTextUtf8(doc);
    EXPECT_TRUE(RunWith(doc, u"Заголовок")->format.bold);
    // 28 half-points is a 14-point size taken from the RTF file.
    EXPECT_EQ(28, RunWith(doc, u"Заголовок")->format.halfPoints);
    ASSERT_TRUE(RunWith(doc, u"red"));
    EXPECT_TRUE(RunWith(doc, u"red")->format.italic);
    EXPECT_NE(std::string::npos, rtf::PlainTextUtf8(doc).find("• apple\n• pear")) << rtf::PlainTextUtf8(doc);

    // Copying from the editor offers RTF that reads back to the same text.
    Select(e, 0, 9);
    f->OnCommand(ID_EDIT_COPY);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    ASSERT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")))
        << copied->formats().join(',').toStdString() << " " << copied->text().toStdString();
    // The copied RTF is parsed with the same reader that loads notes, and its text has to come
    // back exactly, including the paragraph end.
    EXPECT_EQ("Заголовок\n", rtf::PlainTextUtf8(rtf::ReadRtf(copied->data(QStringLiteral("text/rtf")).toStdString())));
}

TEST_F(RtfPaneTest, LinksOpenThroughTheContextAndTheCurrentRtfHasTheEdits)
{
    const std::string original = ReadFile(kRtfDir + "richedit.rtf");
    CCorvaneFrame* f = OpenFile(SaveBookWithNote(original));
    // The frame is shown at a fixed size so that cursorRect gives real positions, and the mouse
    // click lands on the link.
    f->resize(900, 600);
    f->show();
    CRtfEditor* e = ShowNote(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The link field "site", and an address typed in the text.
    const QTextCursor site = e->document()->find(QStringLiteral("site"));
    ASSERT_FALSE(site.isNull());
    QTextCursor inside(e->document());
    // Two characters into the word puts the point well inside the link's text and away from its
    // edges.
    inside.setPosition(site.selectionStart() + 2);
    const QPoint point = e->cursorRect(inside).center();
    EXPECT_EQ(QStringLiteral("http://example.com/?q=1"), e->LinkAt(point));
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("http://example.com/?q=1", opened[0]);
    // Clicking a link must not count as an edit of the note.
    EXPECT_FALSE(e->IsChanged());

    BookGroup* note = FindGroup(*f->Doc(), "Заметка RTF");
    // While nothing has been edited, CurrentRtf gives back the stored bytes unchanged.
    EXPECT_EQ(original, f->Contents()->CurrentRtf(*note));
    QTextCursor end(e->document());
    end.movePosition(QTextCursor::End);
    e->setTextCursor(end);
    e->InsertText(QStringLiteral(" см. www.example.org"));
    QTextCursor typed = e->document()->find(QStringLiteral("www.example.org"));
    typed.setPosition(typed.selectionStart() + 3);
    // Lets pending events be handled before the typed address's position is mapped to a link.
    QApplication::processEvents();
    EXPECT_EQ(QStringLiteral("www.example.org"), e->LinkAt(e->cursorRect(typed).center()));
    // Not stored yet, but the current RTF has the edit.
    EXPECT_EQ(original, note->rtfText);
    const std::string current = f->Contents()->CurrentRtf(*note);
    EXPECT_NE(std::string::npos, rtf::PlainTextUtf8(rtf::ReadRtf(current)).find("см. www.example.org"));
    // A command of the window (here the export) puts it back first.
    f->OnCommand(ID_VIEW_NAV_PANE);
    // The write-back stores exactly the text that CurrentRtf produced before it.
    EXPECT_EQ(current, note->rtfText);
    EXPECT_TRUE(f->Doc()->IsModified());
    // And before the save question.
    e->InsertText(QStringLiteral(" конец"));
    // The message hook set in SetUp answers every question with Cancel. Closing is therefore
    // refused, but the note has to be written back before the question is asked.
    EXPECT_FALSE(f->QueryClose()); // the question is cancelled
    EXPECT_NE(std::string::npos, rtf::PlainTextUtf8(rtf::ReadRtf(note->rtfText)).find("www.example.org конец"));
}

TEST_F(RtfPaneTest, EditorSetUpMarginsFontAndDateTimeChoices)
{
    CCorvaneFrame* f = OpenFile(SaveBookWithNote({}));
    CRtfEditor* e = ShowNote(f);
    const QTextFrameFormat root = e->document()->rootFrame()->frameFormat();
    // The root frame's margins, the default font and the wrap mode are set when the editor is set
    // up, not taken from the note's RTF.
    EXPECT_EQ(15, root.leftMargin());
    EXPECT_EQ(15, root.rightMargin());
    EXPECT_EQ(12, e->document()->defaultFont().pointSizeF());
    EXPECT_EQ(QStringLiteral("Arial"), e->document()->defaultFont().family());
    EXPECT_EQ(QTextEdit::WidgetWidth, e->lineWrapMode());
    // An empty note saved as such reads back empty.
    EXPECT_TRUE(rtf::ReadRtf(e->SaveRtf()).paragraphs.empty());

    // A fixed date and time makes the list of choices the same on every run.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QStringList choices = CRtfEditor::DateTimeChoices(when);
    // A default-constructed QLocale uses the system locale, which is also used for the formats the
    // choices are compared with.
    const QLocale locale;
    EXPECT_TRUE(choices.contains(locale.toString(when.date(), QLocale::ShortFormat)));
    EXPECT_TRUE(choices.contains(locale.toString(when.date(), QLocale::LongFormat)));
    EXPECT_TRUE(choices.contains(locale.toString(when.time(), QLocale::ShortFormat)));
    EXPECT_TRUE(choices.contains(QString())); // the separator between dates and times
    // Inserting a choice is a single undo step, so one undo empties the note again.
    e->InsertText(choices.front());
    EXPECT_EQ(choices.front(), e->toPlainText());
    e->undo();
    EXPECT_TRUE(e->toPlainText().isEmpty());
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// With the main window: the format bar's boxes follow the editor and apply
// what is chosen; the effect buttons show the selection's state.
class RtfFormatBarTest : public AppTest {};

TEST_F(RtfFormatBarTest, FontBoxesFollowTheSelectionAndSetIt)
{
    // The book is saved inside a block, so its local document is gone before the application opens
    // the file.
    const std::string path = dir.file("bar.cvb");
    {
        CCorvaneDoc doc;
        doc.InitNewBook();
        doc.CreateDefaultGroups();
        BookGroup* g = AddGroup(doc, doc.Root(), "Заметка RTF", GroupType::RtfNote);
        // \fs20 is 20 half-points, which is 10 points. \f1 picks Courier New from the font table,
        // and \b to \b0 makes "one" bold, so the text is "one two".
        g->rtfText = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1\\fs20\\b one\\b0  two}";
        // Setting the RTF group as current makes the started application show the editor straight
        // away.
        doc.SetCurrentGroup(g);
        QuietDiagnostics quiet;
        ASSERT_TRUE(SaveBook(doc, path));
    }
    ASSERT_TRUE(Start(path));
    auto* book = dynamic_cast<app::CCorvaneFrame*>(Frame().ActiveBookWindow());
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->Contents()->ShowsRtf());
    app::CRtfEditor* e = book->Contents()->Editor();
    // The bar's boxes are found by their object names, which are "cmd" followed by the command's
    // id.
    auto* names = Frame().findChild<QComboBox*>(QStringLiteral("cmd%1").arg(app::ID_FORMAT_FONT_NAME));
    auto* sizes = Frame().findChild<QComboBox*>(QStringLiteral("cmd%1").arg(app::ID_FORMAT_FONT_SIZE));
    ASSERT_TRUE(names && sizes);
    QTextCursor c(e->document());
    // Position 1 is inside "one", which is bold, in Courier New, at 10 points.
    c.setPosition(1);
    e->setTextCursor(c);
    ProcessEvents();
    EXPECT_EQ(QStringLiteral("Courier New"), names->currentText());
    EXPECT_EQ(QStringLiteral("10"), sizes->currentText());
    EXPECT_TRUE(names->isEnabled());
    EXPECT_TRUE(Frame().Action(app::ID_FORMAT_BOLD)->isChecked());

    // The buttons follow the caret by themselves.
    c.setPosition(4); // "two"
    c.setPosition(7, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    ProcessEvents();
    EXPECT_FALSE(Frame().Action(app::ID_FORMAT_BOLD)->isChecked());
    // Emitting textActivated acts as if the user had picked the entry, which applies it to the
    // selection.
    emit sizes->textActivated(QStringLiteral("18"));
    emit names->textActivated(QStringLiteral("Times New Roman"));
    const rtf::Document doc = app::DocumentOf(*e->document());
    ASSERT_EQ(1u, doc.paragraphs.size());
    // Three runs: the bold "one", the plain space, and "two" with its new size and font. Only the
    // last run changes.
    ASSERT_EQ(3u, doc.paragraphs[0].runs.size());
    EXPECT_EQ(u"two", doc.paragraphs[0].runs[2].text);
    EXPECT_EQ(36, doc.paragraphs[0].runs[2].format.halfPoints);
    EXPECT_EQ(u"Times New Roman", doc.paragraphs[0].runs[2].format.font);
    EXPECT_EQ(u"Courier New", doc.paragraphs[0].runs[0].format.font);

    // The colour pop-ups of the bar: a cell colours the selection, the
    // default button takes the colour away again, "Другой..." opens the
    // dialog of the command.
    auto* colours =
        Frame().findChild<controls::CColourPopup*>(QStringLiteral("colourPopup%1").arg(app::ID_FORMAT_COLOUR));
    auto* marks =
        Frame().findChild<controls::CColourPopup*>(QStringLiteral("colourPopup%1").arg(app::ID_FORMAT_HIGHLIGHT));
    ASSERT_TRUE(colours && marks);
    ASSERT_EQ(40u, controls::CColourPopup::Colours().size());
    // Cell 16 of the 40-colour palette is the one that the check below expects to be pure red.
    colours->Choose(controls::CColourPopup::Colours()[16]);
    marks->Choose(QColor(255, 255, 0));
    rtf::Document coloured = app::DocumentOf(*e->document());
    ASSERT_EQ(3u, coloured.paragraphs[0].runs.size());
    EXPECT_TRUE(coloured.paragraphs[0].runs[2].format.color == (rtf::Color {255, 0, 0}));
    EXPECT_TRUE(coloured.paragraphs[0].runs[2].format.highlight == (rtf::Color {255, 255, 0}));
    // An invalid QColor stands for the default button's choice, which removes the colour instead
    // of setting one.
    colours->Choose(QColor());
    marks->Choose(QColor());
    coloured = app::DocumentOf(*e->document());
    // back() is used here because removing the colours may merge runs and change how many there
    // are.
    EXPECT_FALSE(coloured.paragraphs[0].runs.back().format.color.has_value());
    EXPECT_FALSE(coloured.paragraphs[0].runs.back().format.highlight.has_value());
    int dialogs = 0;
    // The hook counts the calls and cancels the dialog, so the test can see that asking for
    // another colour reaches the colour command's dialog exactly once.
    app::Hooks().colourDialog = [&dialogs](QColor&) {
        ++dialogs;
        return false;
    };
    emit colours->otherRequested();
    EXPECT_EQ(1, dialogs);
}

} // namespace
} // namespace corvane::test
