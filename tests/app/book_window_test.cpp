// The book window over real documents: save rules, protection, commands
// with the navigation pane hidden, properties routing, the records list's
// rows, drag and drop through the models, deleting, the clipboards across
// two books, shortcuts, e-mail and export.
#include "app/book/corvaneframe.h"
#include "appfixture.h"
#include "app/main/commands.h"
#include "app/book/contentsview.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/book/navigateview.h"
#include "platform/gui/qtext.h"
#include "app/book/shortcutdialog.h"
#include "book/bookfile.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace corvane::test {
namespace {

using namespace corvane::app;

class BookWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<BookContext>();
        ResetHooks();
        settings().showNavPane = 1;
        Hooks().message = [this](const MessageRequest& r) {
            defaults.push_back(r.defaultButton);
            return ScriptedAnswer(r, answers, asked);
        };
        Hooks().filePrompt = [this](FilePromptRequest& r) {
            prompts.push_back(r.path);
            if (promptAnswer.empty())
                return false;
            r.path = promptAnswer;
            return true;
        };
    }
    void TearDown() override
    {
        frames.clear();
        ResetHooks();
        context.reset();
    }

    AppSettings& settings() { return context->settings; }

    // A book with the default groups and a group "Люди" holding a person,
    // a company, a note with five lines and a link.
    std::unique_ptr<CCorvaneDoc> SampleDoc(const std::string& title = "book.cvb")
    {
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle(title);
        BookGroup* people = AddGroup(*doc, doc->Root(), "Люди");
        BookRecord& person = AddRecord(*doc, people, RecordKind::Person, "Иванов", "Пётр");
        person.phone = "+7 (495) 111-22-33";
        ExtraValues extra;
        extra[ExtraEmail] = "petr@example.ru";
        extra[ExtraMiddleName] = Cp("Сергеевич");
        person.extra = JoinExtra(extra);
        person.created = {2024, 3, 0, 5, 9, 7, 0, 0};
        AddRecord(*doc, people, RecordKind::Company, "АО Ромашка", "Москва");
        BookRecord& note = AddRecord(*doc, people, RecordKind::Note, "Заметка");
        note.info = "one\ntwo\nthree\nfour\nfive";
        BookRecord& link = AddRecord(*doc, people, RecordKind::Link, "Сайт");
        link.info = "https://example.org/";
        doc->SetCurrentGroup(people);
        doc->SetModified(false);
        return doc;
    }

    CCorvaneFrame* Open(std::unique_ptr<CCorvaneDoc> doc)
    {
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    static QModelIndex Row(CCorvaneFrame* f, int row) { return f->Contents()->Model()->index(row, 0); }
    static void SelectRows(CCorvaneFrame* f, std::initializer_list<int> rows)
    {
        auto* sel = f->Contents()->List()->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(Row(f, r), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static std::vector<std::string> Headings(CCorvaneFrame* f)
    {
        std::vector<std::string> out;
        CRecordsModel* m = f->Contents()->Model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(U(m->RecordAt(r)->heading));
        return out;
    }

    // Made without the application, as the main window makes its own.
    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    std::deque<MsgResult> answers;
    std::vector<std::string> asked;
    std::vector<int> defaults; // the default button of each question
    std::vector<std::string> prompts;
    std::string promptAnswer;
    TempDir dir;
};

// ---- save rules ------------------------------------------------------------------

TEST_F(BookWindowTest, SaveQuestionFollowsAskToSaveAndWhetherTheBookHasAFile)
{
    settings().askToSave = 0;

    // A new, modified book always asks, even with "AskToSave" off.
    CCorvaneFrame* fresh = Open(SampleDoc(Cp("Новая книга")));
    fresh->Doc()->SetModified(true);
    EXPECT_FALSE(fresh->QueryClose()); // Cancel keeps the window
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Сохранить изменения в книге \"Новая книга\"?");
    answers = {MsgResult::No};
    EXPECT_TRUE(fresh->QueryClose());

    // Yes on a new book asks for the name; cancelling the name keeps it open.
    answers = {MsgResult::Yes};
    EXPECT_FALSE(fresh->QueryClose());
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "Новая книга.cvb");

    // A book with a file and "AskToSave" off saves without a question.
    const std::string path = dir.file("kept.cvb");
    auto doc = SampleDoc();
    ASSERT_TRUE(SaveBook(*doc, path).ok());
    CCorvaneFrame* saved = Open(std::move(doc));
    AddGroup(*saved->Doc(), saved->Doc()->Root(), "Добавлено");
    saved->Doc()->SetModified(true);
    asked.clear();
    EXPECT_TRUE(saved->QueryClose());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(saved->Doc()->IsModified());
    CCorvaneDoc reread;
    ASSERT_TRUE(LoadBook(path, reread).ok());
    EXPECT_NE(FindGroup(reread, "Добавлено"), nullptr);

    // With "AskToSave" on the same book asks.
    settings().askToSave = 1;
    saved->Doc()->SetModified(true);
    EXPECT_FALSE(saved->QueryClose());
    EXPECT_EQ(asked.size(), 1u);
}

// The proposed name is the title cut at its first colon or slash, with ".cvb"
// added unless the title (a file name) already ends in it.
TEST_F(BookWindowTest, ProposedFileNameAddsTheExtensionOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Новая книга", "Новая книга.cvb"}, {"records.cvb", "records.cvb"}, {"Записи.CVB", "Записи.CVB"},
        {"a.cvb.bak", "a.cvb.bak.cvb"},     {"Дом: работа", "Дом.cvb"},     {"", "БезИмени.cvb"},
    };
    for (const auto& [title, proposed] : cases) {
        CCorvaneDoc doc;
        doc.SetTitle(Cp(title));
        EXPECT_EQ(U(ProposedFileName(doc)), proposed) << title;
    }
}

TEST_F(BookWindowTest, SilentSaveNeverPromptsAndSkipsANewBook)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->Doc()->SetModified(true);
    EXPECT_TRUE(f->OnCommand(ID_SAVE_DOC));
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(f->Doc()->IsModified());
    EXPECT_TRUE(f->Doc()->PathName().empty());
}

TEST_F(BookWindowTest, FailedSaveShowsTheErrorAndKeepsTheWindowOpen)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->Doc()->SetModified(true);
    promptAnswer = dir.file("no-such-folder/book.cvb");
    answers = {MsgResult::Yes};
    EXPECT_FALSE(f->QueryClose());
    ASSERT_EQ(asked.size(), 2u); // the question, then the error
    EXPECT_TRUE(f->Doc()->IsModified());
    EXPECT_FALSE(std::filesystem::exists(promptAnswer));
}

TEST_F(BookWindowTest, WorkIsStillThereAfterSaveAndReopenWithAPassword)
{
    CCorvaneFrame* f = Open(SampleDoc());
    BookGroup* people = FindGroup(*f->Doc(), "Люди");
    f->Tree()->SelectGroup(people);
    ASSERT_TRUE(f->OnCommand(ID_ADD_GROUP));
    BookGroup* added = f->Tree()->SelectedGroup();
    ASSERT_NE(added, people);
    EXPECT_EQ(added->parent, people);
    // Renaming through the tree's model: a change of case only is refused.
    CGroupTreeModel* model = f->Tree()->Model();
    EXPECT_TRUE(model->setData(model->IndexOf(added), QString::fromUtf8("Проекты"), Qt::EditRole));
    EXPECT_FALSE(model->setData(model->IndexOf(added), QString::fromUtf8("ПРОЕКТЫ"), Qt::EditRole));
    EXPECT_EQ(U(added->name), "Проекты");

    // Protection: a mismatch asks again, then the entries match.
    std::vector<std::pair<std::string, std::string>> entries = {{"abc", "abd"}, {"secret", "secret"}};
    std::vector<std::string> titles;
    Hooks().protect = [&](const std::string& title, std::string& p, std::string& c) {
        titles.push_back(U(title));
        if (entries.empty())
            return false;
        p = entries.front().first;
        c = entries.front().second;
        entries.erase(entries.begin());
        return true;
    };
    f->OnCommand(ID_PROTECT);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Защита документа \"book.cvb\"");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Повторите ввод пароля!");
    EXPECT_EQ(asked[1], "Пароль установлен!");
    EXPECT_EQ(f->Doc()->password, "secret");

    promptAnswer = dir.file("saved"); // no extension: ".cvb" is added
    ASSERT_TRUE(f->Save(false));
    EXPECT_EQ(f->Doc()->PathName(), dir.file("saved.cvb"));
    EXPECT_EQ(f->Doc()->Title(), "saved.cvb");

    BookHeader header;
    ASSERT_TRUE(ReadBookHeader(dir.file("saved.cvb"), header).ok());
    EXPECT_TRUE(header.PasswordMatches("secret"));
    CCorvaneDoc reread;
    ASSERT_TRUE(LoadBook(dir.file("saved.cvb"), reread).ok());
    BookGroup* projects = FindGroup(reread, "Проекты");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->parent->name, Cp("Люди"));
    EXPECT_EQ(FindGroup(reread, "Люди")->LiveRecordCount(), 4u);

    // Both fields empty remove the password; closing the dialog changes nothing.
    entries = {{"", ""}};
    asked.clear();
    f->OnCommand(ID_PROTECT);
    EXPECT_TRUE(f->Doc()->password.empty());
    EXPECT_EQ(f->Doc()->protectedFlag, 0);
    EXPECT_EQ(asked, std::vector<std::string> {"Пароль снят! (или не установлен)"});
    f->Doc()->SetModified(false);
    f->OnCommand(ID_PROTECT); // entries used up: the dialog is closed
    EXPECT_FALSE(f->Doc()->IsModified());
}

// ---- commands ----------------------------------------------------------------------

TEST_F(BookWindowTest, CommandsReachTreeAndListWithTheNavigationPaneHidden)
{
    settings().showNavPane = 0;
    CCorvaneFrame* f = Open(SampleDoc());
    EXPECT_FALSE(f->NavigationShown());
    CommandState state;
    ASSERT_TRUE(f->UpdateCommand(ID_VIEW_NAV_PANE, state));
    EXPECT_FALSE(state.checked);

    BookGroup* people = FindGroup(*f->Doc(), "Люди");
    f->Tree()->SelectGroup(people);
    EXPECT_EQ(f->Contents()->ShownGroup(), people);
    const size_t before = people->children.size();
    f->OnCommand(ID_ADD_GROUP);
    EXPECT_EQ(people->children.size(), before + 1);

    f->Tree()->SelectGroup(people);
    f->OnCommand(ID_SORT_BY_SURNAME);
    f->OnCommand(ID_SORT_DESCENDING);
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"Сайт", "Иванов", "Заметка", "АО Ромашка"}));
    f->OnCommand(ID_SORT_TOGGLE);
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"АО Ромашка", "Заметка", "Иванов", "Сайт"}));
    // The sorted order is the book's order.
    EXPECT_EQ(U(people->records[0].heading), "АО Ромашка");
    ASSERT_TRUE(f->UpdateCommand(ID_SORT_ASCENDING, state));
    EXPECT_TRUE(state.checked);

    // Showing the pane again refills it for the selected group.
    f->OnCommand(ID_VIEW_NAV_PANE);
    EXPECT_TRUE(f->NavigationShown());
    const auto& groups = f->Navigation()->Panel()->Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title.toStdString(), "Задачи");
    EXPECT_EQ(groups[1].links.front().command, ID_MANAGE_SHORTCUTS);
}

TEST_F(BookWindowTest, ShowingAGroupNeverMarksTheBookModified)
{
    auto doc = SampleDoc();
    BookGroup* others = AddGroup(*doc, doc->Root(), "Другие");
    AddRecord(*doc, others, RecordKind::Person, "Яковлев");
    AddRecord(*doc, others, RecordKind::Person, "Абрамов");
    doc->SetModified(false);
    CCorvaneFrame* f = Open(std::move(doc));
    ASSERT_FALSE(f->Doc()->IsModified());

    // Clicking the group sorts its records for showing; the book is unchanged.
    f->Tree()->SelectGroup(others);
    EXPECT_EQ(f->Contents()->ShownGroup(), others);
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"Абрамов", "Яковлев"}));
    EXPECT_EQ(f->Doc()->CurrentGroup(), others);
    EXPECT_FALSE(f->Doc()->IsModified());
    f->Tree()->SelectGroup(f->Doc()->Root());
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    EXPECT_FALSE(f->Doc()->IsModified());
    EXPECT_EQ(f->windowTitle().toStdString(), "book.cvb");

    // Asking for another order is a change the user made.
    f->OnCommand(ID_SORT_DESCENDING);
    EXPECT_TRUE(f->Doc()->IsModified());
    // A book modified before keeps its mark when a group is shown.
    f->Tree()->SelectGroup(others);
    EXPECT_TRUE(f->Doc()->IsModified());
}

TEST_F(BookWindowTest, CommandsDisabledInAGroupDoNothing)
{
    CCorvaneFrame* f = Open(SampleDoc());
    // Opening sorted the shown group, but that is no change of the book.
    EXPECT_FALSE(f->Doc()->IsModified());
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"АО Ромашка", "Заметка", "Иванов", "Сайт"}));
    // The format commands belong to rich-text groups; here they are off.
    for (int id : {ID_FORMAT_BOLD, ID_FORMAT_BULLETS, ID_INSERT_DATE_TIME}) {
        CommandState state;
        state.enabled = true;
        EXPECT_TRUE(f->UpdateCommand(id, state)) << id;
        EXPECT_FALSE(state.enabled) << id;
        EXPECT_TRUE(f->OnCommand(id));
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(f->Doc()->IsModified());
}

TEST_F(BookWindowTest, EveryBookCommandOfTheTableHasItsEntryInTheWindow)
{
    CCorvaneFrame* f = Open(SampleDoc());
    size_t bookCommands = 0;
    for (const CommandDef& def : Commands()) {
        CommandState state;
        const bool handled = f->UpdateCommand(def.id, state);
        if (def.owner == CommandOwner::Frame)
            continue;
        EXPECT_TRUE(handled) << def.id;
        ++bookCommands;
    }
    EXPECT_GT(bookCommands, 30u);
    // The ids of the shortcuts go to the window too; others do not.
    CommandState state;
    EXPECT_TRUE(f->UpdateCommand(ID_SHORTCUT_FIRST, state));
    EXPECT_TRUE(f->UpdateCommand(ID_SHORTCUT_LAST, state));
    EXPECT_FALSE(f->UpdateCommand(ID_SHORTCUT_LAST + 1, state));
    EXPECT_FALSE(f->OnCommand(ID_FILE_NEW));
}

TEST_F(BookWindowTest, PropertiesGoToTheBookTheRecordOrTheGroup)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->resize(900, 500);
    f->show();
    QApplication::setActiveWindow(f);
    f->Tree()->SelectGroup(f->Doc()->Root());
    f->Tree()->setFocus();
    EXPECT_EQ(f->PropertiesRoute(), PropertiesTarget::Book);

    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    f->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->Tree()->hasFocus());
    EXPECT_EQ(f->PropertiesRoute(), PropertiesTarget::Group);
    f->Contents()->List()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->PropertiesRoute(), PropertiesTarget::Record);
}

TEST_F(BookWindowTest, KeysMoveTheFocusAndEscapeDiscardsARename)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->resize(900, 500);
    f->show();
    QApplication::setActiveWindow(f);
    BookGroup* people = FindGroup(*f->Doc(), "Люди");
    f->Tree()->SelectGroup(people);
    f->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->Tree()->hasFocus());

    QTest::keyClick(f->Tree(), Qt::Key_Tab);
    EXPECT_TRUE(f->Contents()->List()->hasFocus());
    QTest::keyClick(f->Contents()->List(), Qt::Key_Tab);
    EXPECT_TRUE(f->Tree()->hasFocus());

    // F2 edits the label; Enter confirms it.
    QTest::keyClick(f->Tree(), Qt::Key_F2);
    ASSERT_TRUE(f->Tree()->IsEditingLabel());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8("Знакомые"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(U(people->name), "Знакомые");

    // The edit commands act on the edit field; Escape discards the edit.
    QTest::keyClick(f->Tree(), Qt::Key_F2);
    ASSERT_TRUE(f->Tree()->IsEditingLabel());
    edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    CommandState state;
    f->UpdateCommand(ID_EDIT_CLEAR, state);
    EXPECT_TRUE(state.enabled);
    edit->setText(QString::fromUtf8("Другое имя"));
    EXPECT_TRUE(f->CancelEditing());
    EXPECT_FALSE(f->Tree()->IsEditingLabel());
    EXPECT_EQ(U(people->name), "Знакомые");
    EXPECT_FALSE(f->CancelEditing());

    // The root's label is the book's title and cannot be edited.
    f->Tree()->SelectGroup(f->Doc()->Root());
    QTest::keyClick(f->Tree(), Qt::Key_F2);
    EXPECT_FALSE(f->Tree()->IsEditingLabel());
    EXPECT_EQ(f->Tree()->Model()->IndexOf(f->Doc()->Root()).data().toString().toStdString(), "book.cvb");
}

// ---- the records list ------------------------------------------------------------------

TEST_F(BookWindowTest, ListShowsColumnsColoursAndPreviewsOfTheFixture)
{
    settings().rcName2 = 1; // "Отчество" on, "WWW" and "ICQ #" off by default
    settings().clrNote = 0x00123456;
    CCorvaneFrame* f = Open(SampleDoc());
    f->OnCommand(ID_SORT_BY_SURNAME);
    CRecordsModel* m = f->Contents()->Model();
    std::vector<std::string> headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers.push_back(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(headers, (std::vector<std::string> {"Тип", "Фамилия (организация, название, тема)", "Имя (адрес)",
                                                  "Отчество", "Телефон", "Мобильный (факс)", "E-Mail", "Создано  "}));
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"АО Ромашка", "Заметка", "Иванов", "Сайт"}));

    const int person = 2, note = 1;
    auto cell = [&](int row, int column) { return m->index(row, m->ColumnOf(column)).data().toString().toStdString(); };
    EXPECT_EQ(cell(person, ColMiddleName), "Сергеевич");
    EXPECT_EQ(cell(person, ColEmail), "petr@example.ru");
    EXPECT_EQ(cell(person, ColCreated), "05.03.24 09:07");
    EXPECT_EQ(m->index(person, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 212));
    EXPECT_EQ(m->index(note, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(204, 253, 208));
    EXPECT_FALSE(m->index(person, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(m->index(note, 0).data(PreviewRole).toString().toStdString(), "one\ntwo\nthree" + std::string(26, '.'));
    // Three lines of preview make the row taller than a row without one.
    EXPECT_GT(m->PreviewHeight(note), m->PreviewHeight(person) + 20);

    // Deleted records are not listed.
    f->Doc()->ChangeRecords(FindGroup(*f->Doc(), "Люди"),
                            [&] { FindGroup(*f->Doc(), "Люди")->records[0].deleted = 1; });
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(BookWindowTest, RecordActionsUseOneLinkOpener)
{
    std::vector<std::string> opened;
    context->openLink = [&](const std::string& link) {
        opened.push_back(link);
        return true;
    };
    CCorvaneFrame* f = Open(SampleDoc());
    f->OnCommand(ID_SORT_BY_SURNAME);
    SelectRows(f, {2}); // Иванов
    f->OnCommand(ID_RECORD_MAIL);
    f->OnCommand(ID_RECORD_DIAL);
    f->OnCommand(ID_RECORD_PAGE); // no web address: nothing
    EXPECT_EQ(opened, (std::vector<std::string> {"mailto:petr@example.ru", "tel:+74951112233"}));
    SelectRows(f, {0}); // a company without an address
    f->OnCommand(ID_RECORD_MAIL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Неверный почтовый адрес: должно быть user@example.com");

    struct Case {
        const char* address;
        const char* link;
    } cases[] = {{"a@b.ru", "mailto:a@b.ru"}, {"MAILTO:a@b.ru", "MAILTO:a@b.ru"}, {"a@bru", ""}, {"ab.ru", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(MailtoLink(c.address), c.link) << c.address;

    // Double click on a link: opens the address, but a link naming an
    // existing folder (or with "LinkAction" off) goes to the record editor.
    settings().linkAction = 1;
    opened.clear();
    EXPECT_TRUE(f->Contents()->OpenLinkOfRow(3));
    EXPECT_EQ(opened, std::vector<std::string> {"https://example.org/"});
    FindGroup(*f->Doc(), "Люди")->records[3].info = dir.path().string();
    EXPECT_FALSE(f->Contents()->OpenLinkOfRow(3));
    settings().linkAction = 0;
    FindGroup(*f->Doc(), "Люди")->records[3].info = "https://example.org/";
    EXPECT_FALSE(f->Contents()->OpenLinkOfRow(3));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(BookWindowTest, ModelsStayConsistentThroughTreeAndRecordChanges)
{
    settings().useTrash = 1;
    CCorvaneFrame* a = Open(SampleDoc("a.cvb"));
    CCorvaneFrame* b = Open(SampleDoc("b.cvb"));
    // The testers check every signal and index of the models (a fault aborts).
    QAbstractItemModelTester treeA(a->Tree()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester treeB(b->Tree()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listA(a->Contents()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    BookGroup* people = FindGroup(*a->Doc(), "Люди");
    a->Tree()->SelectGroup(people);
    a->OnCommand(ID_ADD_GROUP);
    a->OnCommand(ID_ADD_RTF_GROUP);
    EXPECT_TRUE(a->Contents()->ShowsRtf());
    a->Tree()->SelectGroup(people);
    EXPECT_FALSE(a->Contents()->ShowsRtf());
    SelectRows(a, {0, 1});
    answers = {MsgResult::Yes};
    a->OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(a->Contents()->Model()->rowCount(), 2);
    a->OnCommand(ID_GROUP_COPY);
    b->Tree()->SelectGroup(b->Doc()->Root());
    b->OnCommand(ID_GROUP_PASTE);
    // Deleting the group the list shows: the tree, the list and the book
    // agree on the group selected instead.
    a->Tree()->SelectGroup(people);
    answers = {MsgResult::Yes};
    a->OnCommand(ID_DELETE_GROUP);
    EXPECT_FALSE(ContainsGroup(*a->Doc(), people));
    EXPECT_NE(a->Contents()->ShownGroup(), nullptr);
    EXPECT_EQ(a->Contents()->ShownGroup(), a->Doc()->CurrentGroup());
    EXPECT_EQ(a->Tree()->SelectedGroup(), a->Doc()->CurrentGroup());
    answers = {MsgResult::Yes};
    a->OnCommand(ID_EMPTY_TRASH);
    // The pasted copy in b kept its records although a's group is gone.
    BookGroup* pasted = b->Doc()->Root()->children.back().get();
    EXPECT_EQ(U(pasted->name), "Люди");
    EXPECT_EQ(pasted->LiveRecordCount(), 2u);
    EXPECT_EQ(pasted->children.size(), 1u); // the RTF group went below the new group
}

// ---- drag and drop ---------------------------------------------------------------------

TEST_F(BookWindowTest, DraggingGroupsCopiesMovesAndMakesShortcuts)
{
    settings().useTrash = 0;
    CCorvaneFrame* f = Open(SampleDoc());
    CCorvaneDoc& doc = *f->Doc();
    CGroupTreeModel* tree = f->Tree()->Model();
    BookGroup* people = FindGroup(doc, "Люди");
    BookGroup* archive = FindGroup(doc, "Архив");
    std::unique_ptr<QMimeData> mime(tree->mimeData({tree->IndexOf(people)}));
    ASSERT_NE(mime, nullptr);

    // Not on itself; the root cannot be dragged at all.
    EXPECT_FALSE(tree->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1, tree->IndexOf(people)));
    EXPECT_EQ(tree->mimeData({tree->IndexOf(doc.Root())}), nullptr);

    // Copy: the copy is made under the target and selected.
    ASSERT_TRUE(tree->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, tree->IndexOf(archive)));
    ASSERT_EQ(archive->children.size(), 1u);
    BookGroup* copy = archive->children[0].get();
    EXPECT_EQ(copy->records.size(), 4u);
    EXPECT_EQ(f->Tree()->SelectedGroup(), copy);
    EXPECT_EQ(f->Contents()->ShownGroup(), copy);

    // Move (Shift): the delete question for the source; No keeps both.
    std::unique_ptr<QMimeData> again(tree->mimeData({tree->IndexOf(people)}));
    BookGroup* notes = FindGroup(doc, "Заметки");
    answers = {MsgResult::No};
    EXPECT_TRUE(tree->dropMimeData(again.get(), Qt::MoveAction, -1, -1, tree->IndexOf(notes)));
    EXPECT_EQ(asked.back(), "Удалить группу \"Люди\"?");
    EXPECT_NE(FindGroup(doc, "Люди"), nullptr);
    EXPECT_EQ(notes->children.size(), 1u);
    answers = {MsgResult::Yes};
    EXPECT_TRUE(tree->dropMimeData(again.get(), Qt::MoveAction, -1, -1, tree->IndexOf(notes)));
    EXPECT_EQ(notes->children.size(), 2u);
    EXPECT_FALSE(ContainsGroup(doc, people));
    // The data of a group that is gone is refused.
    EXPECT_FALSE(tree->canDropMimeData(again.get(), Qt::CopyAction, -1, -1, tree->IndexOf(archive)));

    // A group dropped on the records list becomes a shortcut.
    std::unique_ptr<QMimeData> onList(tree->mimeData({tree->IndexOf(copy)}));
    CRecordsModel* list = f->Contents()->Model();
    const size_t shortcuts = doc.shortcuts.size();
    ASSERT_TRUE(list->canDropMimeData(onList.get(), Qt::LinkAction, -1, -1, {}));
    ASSERT_TRUE(list->dropMimeData(onList.get(), Qt::LinkAction, -1, -1, {}));
    ASSERT_EQ(doc.shortcuts.size(), shortcuts + 1);
    EXPECT_EQ(doc.shortcuts.back().target, copy);
    const auto& links = f->Navigation()->Panel()->Groups()[1].links;
    EXPECT_EQ(links.back().text.toStdString(), "Люди");
    EXPECT_EQ(links.back().command, ID_SHORTCUT_FIRST + int(doc.shortcuts.size() - 1));

    // Its command selects and expands the group.
    f->Tree()->SelectGroup(doc.Root());
    f->OnCommand(links.back().command);
    EXPECT_EQ(f->Tree()->SelectedGroup(), copy);
}

TEST_F(BookWindowTest, DropsNearAnItemsEdgeLandOnThatItem)
{
    // Near the top or bottom of an item the view hands the model the item's
    // parent and a row (the item's row above it, the next row below it).
    CCorvaneFrame* f = Open(SampleDoc());
    CCorvaneDoc& doc = *f->Doc();
    CGroupTreeModel* tree = f->Tree()->Model();
    EXPECT_TRUE(f->Tree()->dragDropOverwriteMode()); // the view reports drops on items
    BookGroup* people = FindGroup(doc, "Люди");
    BookGroup* archive = FindGroup(doc, "Архив");
    const int archiveRow = archive->IndexInParent();
    const QModelIndex rootIndex = tree->IndexOf(doc.Root());
    EXPECT_EQ(tree->DropTarget(archiveRow, rootIndex), archive);
    EXPECT_EQ(tree->DropTarget(-1, tree->IndexOf(archive)), archive);
    EXPECT_EQ(tree->DropTarget(int(doc.Root()->children.size()), rootIndex),
              doc.Root()->children.back().get()); // below the last child
    EXPECT_EQ(tree->DropTarget(0, {}), doc.Root());
    EXPECT_EQ(tree->DropTarget(-1, {}), nullptr);

    std::unique_ptr<QMimeData> group(tree->mimeData({tree->IndexOf(people)}));
    const size_t rootChildren = doc.Root()->children.size();
    ASSERT_TRUE(tree->dropMimeData(group.get(), Qt::CopyAction, archiveRow, 0, rootIndex));
    ASSERT_EQ(archive->children.size(), 1u);
    EXPECT_EQ(doc.Root()->children.size(), rootChildren); // nothing landed in the parent
    // On the dragged group's own row: refused like a drop on the group.
    EXPECT_FALSE(tree->canDropMimeData(group.get(), Qt::CopyAction, people->IndexInParent(), 0, rootIndex));

    f->Tree()->SelectGroup(people);
    SelectRows(f, {0});
    std::unique_ptr<QMimeData> records(
        f->Contents()->Model()->mimeData(f->Contents()->List()->selectionModel()->selectedIndexes()));
    BookGroup* notes = FindGroup(doc, "Заметки");
    const size_t rootRecords = doc.Root()->records.size();
    ASSERT_TRUE(tree->dropMimeData(records.get(), Qt::CopyAction, notes->IndexInParent(), 0, rootIndex));
    EXPECT_EQ(notes->LiveRecordCount(), 1u);
    EXPECT_EQ(doc.Root()->records.size(), rootRecords);
}

TEST_F(BookWindowTest, DraggingRecordsCopiesOrMovesThemAlsoToAnotherBook)
{
    CCorvaneFrame* a = Open(SampleDoc("a.cvb"));
    CCorvaneFrame* b = Open(SampleDoc("b.cvb"));
    a->OnCommand(ID_SORT_BY_SURNAME);
    SelectRows(a, {0, 2}); // АО Ромашка, Иванов
    CRecordsModel* list = a->Contents()->Model();
    std::unique_ptr<QMimeData> mime(list->mimeData(a->Contents()->List()->selectionModel()->selectedIndexes()));
    ASSERT_NE(mime, nullptr);

    CGroupTreeModel* treeA = a->Tree()->Model();
    BookGroup* people = FindGroup(*a->Doc(), "Люди");
    BookGroup* family = FindGroup(*a->Doc(), "Родные и близкие");
    // Not on their own group, the root or an RTF group.
    EXPECT_FALSE(treeA->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1, treeA->IndexOf(people)));
    EXPECT_FALSE(treeA->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1, treeA->IndexOf(a->Doc()->Root())));
    EXPECT_FALSE(treeA->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1,
                                        treeA->IndexOf(FindGroup(*a->Doc(), "Pедактор - Группа RTF"))));

    // Copy into the other book: fresh ids of that book.
    CGroupTreeModel* treeB = b->Tree()->Model();
    BookGroup* archiveB = FindGroup(*b->Doc(), "Архив");
    ASSERT_TRUE(treeB->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, treeB->IndexOf(archiveB)));
    ASSERT_EQ(archiveB->records.size(), 2u);
    EXPECT_EQ(U(archiveB->records[1].heading), "Иванов");
    EXPECT_GT(archiveB->records[0].id, 0);
    EXPECT_TRUE(b->Doc()->IsModified());

    // Move (Shift) within the book: the source rows disappear from the list.
    ASSERT_TRUE(treeA->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, treeA->IndexOf(family)));
    EXPECT_EQ(family->LiveRecordCount(), 2u);
    EXPECT_EQ(Headings(a), (std::vector<std::string> {"Заметка", "Сайт"}));
}

// ---- deleting and the clipboards ---------------------------------------------------------

TEST_F(BookWindowTest, DeletingRecordsAsksAndUsesTheTrashWhenSet)
{
    struct Case {
        int useTrash;
        MsgResult answer;
        size_t left;
        size_t inTrash;
    } cases[] = {{1, MsgResult::Yes, 3, 1}, {0, MsgResult::Yes, 3, 0}, {1, MsgResult::No, 4, 0}};
    for (const Case& c : cases) {
        settings().useTrash = c.useTrash;
        CCorvaneFrame* f = Open(SampleDoc());
        SelectRows(f, {0});
        answers = {c.answer};
        asked.clear();
        f->OnCommand(ID_EDIT_CLEAR);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], "Удалить запись?");
        EXPECT_EQ(f->Contents()->Model()->rowCount(), int(c.left)) << c.useTrash;
        EXPECT_EQ(f->Doc()->Slot(SpecialSlot::Trash)->records.size(), c.inTrash) << c.useTrash;
    }
}

TEST_F(BookWindowTest, ClipboardsWorkAcrossTwoBooks)
{
    CCorvaneFrame* a = Open(SampleDoc("a.cvb"));
    CCorvaneFrame* b = Open(SampleDoc("b.cvb"));
    a->OnCommand(ID_SORT_BY_SURNAME);
    SelectRows(a, {1, 2});
    CommandState state;
    b->UpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_FALSE(state.enabled);
    a->OnCommand(ID_EDIT_COPY);

    BookGroup* target = FindGroup(*b->Doc(), "Заметки");
    b->Tree()->SelectGroup(target);
    b->UpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_TRUE(state.enabled);
    b->OnCommand(ID_EDIT_PASTE);
    b->OnCommand(ID_EDIT_PASTE); // the clipboard keeps its records
    ASSERT_EQ(target->records.size(), 4u);
    std::set<int32_t> ids;
    for (const BookRecord& r : target->records)
        ids.insert(r.id);
    EXPECT_EQ(ids.size(), 4u);
    // Nothing goes into the root.
    b->Tree()->SelectGroup(b->Doc()->Root());
    b->UpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_FALSE(state.enabled);

    // Cut removes the rows without a question.
    a->Tree()->SelectGroup(FindGroup(*a->Doc(), "Люди"));
    SelectRows(a, {0});
    asked.clear();
    a->OnCommand(ID_EDIT_CUT);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(a->Contents()->Model()->rowCount(), 3);

    // A group copied in one book is pasted into the other with its records.
    a->Tree()->SelectGroup(FindGroup(*a->Doc(), "Люди"));
    a->OnCommand(ID_GROUP_COPY);
    BookGroup* archiveB = FindGroup(*b->Doc(), "Архив");
    b->Tree()->SelectGroup(archiveB);
    b->UpdateCommand(ID_GROUP_PASTE, state);
    ASSERT_TRUE(state.enabled);
    b->OnCommand(ID_GROUP_PASTE);
    ASSERT_EQ(archiveB->children.size(), 1u);
    EXPECT_EQ(archiveB->children[0]->LiveRecordCount(), 3u);
    EXPECT_EQ(b->Tree()->SelectedGroup(), archiveB->children[0].get());

    // The calendar: copied from one book, appended to the other.
    CalendarEntry entry;
    entry.name = Cp("Встреча");
    a->Doc()->calendar.Append(entry);
    entry.deleted = 1;
    a->Doc()->calendar.Append(entry);
    b->UpdateCommand(ID_CALENDAR_PASTE, state);
    EXPECT_FALSE(state.enabled);
    a->OnCommand(ID_CALENDAR_COPY);
    b->Doc()->SetModified(false);
    b->OnCommand(ID_CALENDAR_PASTE);
    ASSERT_EQ(b->Doc()->calendar.entries.size(), 1u);
    EXPECT_EQ(U(b->Doc()->calendar.entries[0].name), "Встреча");
    EXPECT_TRUE(b->Doc()->IsModified());

    // Closing the source book forgets the copied group.
    frames.erase(frames.begin());
    b->UpdateCommand(ID_GROUP_PASTE, state);
    EXPECT_FALSE(state.enabled);
}

TEST_F(BookWindowTest, WindowsShareTheClipboardsAndSettingsOfTheirOwnContextOnly)
{
    CCorvaneFrame* a = Open(SampleDoc("a.cvb"));
    BookContext other;
    other.settings.showNavPane = 0;
    CCorvaneFrame c(other, SampleDoc("c.cvb"));
    EXPECT_TRUE(a->NavigationShown());
    EXPECT_FALSE(c.NavigationShown());

    a->Tree()->SelectGroup(FindGroup(*a->Doc(), "Люди"));
    a->OnCommand(ID_GROUP_COPY);
    SelectRows(a, {0});
    a->OnCommand(ID_EDIT_COPY);
    EXPECT_FALSE(context->groupClipboard.Empty());
    EXPECT_EQ(context->recordClipboard.size(), 1u);

    CommandState state;
    c.Tree()->SelectGroup(FindGroup(*c.Doc(), "Люди"));
    c.UpdateCommand(ID_GROUP_PASTE, state);
    EXPECT_FALSE(state.enabled);
    c.UpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(other.groupClipboard.Empty());
    EXPECT_TRUE(other.recordClipboard.empty());

    // The progress of a save goes to the context the window was made with.
    std::vector<int> progressA, progressC;
    context->progress = [&](int percent) { progressA.push_back(percent); };
    other.progress = [&](int percent) { progressC.push_back(percent); };
    c.Doc()->SetPathName(dir.file("c.cvb"));
    c.Doc()->serialized = true;
    c.Doc()->SetModified(true);
    EXPECT_TRUE(c.SilentSave());
    EXPECT_TRUE(progressA.empty());
    ASSERT_FALSE(progressC.empty());
    EXPECT_EQ(progressC.back(), -1);
}

TEST_F(BookWindowTest, DeletingAGroupAndEmptyingTheTrash)
{
    settings().useTrash = 1;
    CCorvaneFrame* f = Open(SampleDoc());
    BookGroup* people = FindGroup(*f->Doc(), "Люди");
    f->Tree()->SelectGroup(people);
    answers = {MsgResult::Yes};
    f->OnCommand(ID_DELETE_GROUP);
    EXPECT_FALSE(ContainsGroup(*f->Doc(), people));
    BookGroup* trash = f->Doc()->Slot(SpecialSlot::Trash);
    ASSERT_EQ(trash->children.size(), 1u);
    EXPECT_EQ(f->Tree()->SelectedGroup(), f->Contents()->ShownGroup());

    answers = {MsgResult::Yes};
    defaults.clear();
    f->OnCommand(ID_EMPTY_TRASH);
    EXPECT_TRUE(trash->children.empty());
    EXPECT_EQ(f->Tree()->SelectedGroup(), trash);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0], 1); // "Нет" is the default answer to emptying the trash
}

// ---- shortcuts dialog -------------------------------------------------------------------

TEST_F(BookWindowTest, ShortcutsDialogRenamesAndRemovesAtOnce)
{
    CCorvaneFrame* f = Open(SampleDoc());
    CCorvaneDoc& doc = *f->Doc();
    BookGroup* people = FindGroup(doc, "Люди");
    f->Tree()->SelectGroup(people);
    f->OnCommand(ID_ADD_SHORTCUT);
    ASSERT_EQ(doc.shortcuts.size(), 1u);
    // The target renamed later: the dialog shows the group's new name.
    f->Tree()->Model()->setData(f->Tree()->Model()->IndexOf(people), QString::fromUtf8("Контакты"), Qt::EditRole);

    Hooks().shortcutDialog = [&](CShortcutDialog& dialog) {
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Люди");
        EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Контакты");
        list->topLevelItem(0)->setText(0, QString::fromUtf8("Мои люди")); // the end of an in-place edit
        dialog.reject(); // Cancel keeps the new name
    };
    doc.SetModified(false);
    f->OnCommand(ID_MANAGE_SHORTCUTS);
    EXPECT_EQ(U(doc.shortcuts[0].name), "Мои люди");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(f->Navigation()->Panel()->Groups()[1].links.back().text.toStdString(), "Мои люди");

    Hooks().shortcutDialog = [&](CShortcutDialog& dialog) {
        answers = {MsgResult::No};
        dialog.OnDelete();
        EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
        answers = {MsgResult::Yes};
        dialog.OnDelete();
        EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
        dialog.OnDelete(); // no selection: nothing
        dialog.OnEdit();
    };
    f->OnCommand(ID_MANAGE_SHORTCUTS);
    EXPECT_EQ(asked[0], "Удалить ярлык из списка?");
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(defaults.back(), 1); // "Нет" is the default
    EXPECT_NE(doc.shortcuts[0].deleted, 0);
    EXPECT_EQ(f->Navigation()->Panel()->Groups()[1].links.size(), 1u);

    asked.clear();
    f->OnCommand(ID_MANAGE_SHORTCUTS);
    EXPECT_EQ(asked, std::vector<std::string> {"Нет ярлыков для управления!"});
}

// ---- e-mail and export -------------------------------------------------------------------

TEST_F(BookWindowTest, MailAttachesAPrivateCopyOfAModifiedBook)
{
    settings().saveSendMail = 0;
    std::vector<std::string> attached;
    std::string failure;
    app::Hooks().mail = [&](const std::string& path, std::string& error) {
        attached.push_back(path);
        error = failure;
        return failure.empty();
    };
    CCorvaneFrame* f = Open(SampleDoc(Cp("Моя книга")));
    f->Doc()->SetModified(true);
    answers = {MsgResult::No}; // do not save first
    f->OnCommand(ID_FILE_SEND_MAIL);
    ASSERT_EQ(attached.size(), 1u);
    const std::filesystem::path copy = attached[0];
    EXPECT_EQ(copy.filename().string(), "Моя книга.cvb");
    struct stat st {};
    ASSERT_EQ(stat(copy.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    CCorvaneDoc sent;
    ASSERT_TRUE(LoadBook(copy.string(), sent).ok());
    EXPECT_NE(FindGroup(sent, "Люди"), nullptr);
    EXPECT_TRUE(f->Doc()->IsModified()); // the book itself is not saved
    std::filesystem::remove_all(copy.parent_path());

    // Cancel stops; a book saved and unmodified goes as its own file.
    answers = {MsgResult::Cancel};
    f->OnCommand(ID_FILE_SEND_MAIL);
    EXPECT_EQ(attached.size(), 1u);
    settings().saveSendMail = 1;
    promptAnswer = dir.file("mail.cvb");
    f->OnCommand(ID_FILE_SEND_MAIL);
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[1], dir.file("mail.cvb"));

    // No mail program: a clear message.
    failure = "no mail program";
    asked.clear();
    f->OnCommand(ID_FILE_SEND_MAIL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Не удалось запустить почтовую программу"), std::string::npos);
}

// A book the user may not write is not replaced: the message names it and
// offers to save it under another name.
TEST_F(BookWindowTest, ReadOnlyBookOffersSaveAs)
{
    auto doc = SampleDoc();
    const std::string book = dir.file("locked.cvb");
    ASSERT_TRUE(SaveBook(*doc, book).ok());
    ASSERT_EQ(::chmod(book.c_str(), 0444), 0);
    const std::string before = ReadFile(book);
    CCorvaneFrame* f = Open(std::move(doc));
    f->Doc()->comment = Cp("изменено");
    f->Doc()->SetModified(true);

    answers = {MsgResult::No};
    f->OnCommand(ID_FILE_SAVE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(book), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("только для чтения"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("Сохранить книгу под другим именем?"), std::string::npos) << asked[0];
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(f->Doc()->IsModified());
    EXPECT_EQ(ReadFile(book), before);

    answers = {MsgResult::Yes};
    promptAnswer = dir.file("copy.cvb");
    f->OnCommand(ID_FILE_SAVE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_FALSE(f->Doc()->IsModified());
    EXPECT_EQ(f->Doc()->PathName(), dir.file("copy.cvb"));
    EXPECT_EQ(ReadFile(book), before);
    CCorvaneDoc saved;
    ASSERT_TRUE(LoadBook(dir.file("copy.cvb"), saved).ok());
    EXPECT_EQ(saved.comment, Cp("изменено"));
}

TEST_F(BookWindowTest, ExportWritesTheGroupAsANewBookAndRefusesTheRoot)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->Tree()->SelectGroup(f->Doc()->Root());
    f->OnCommand(ID_EXPORT_GROUP);
    EXPECT_EQ(asked, std::vector<std::string> {"Нельзя экспортировать корневую группу книги!"});
    EXPECT_TRUE(prompts.empty());

    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    f->Doc()->SetModified(false);
    promptAnswer = dir.file("people");
    f->OnCommand(ID_EXPORT_GROUP);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Люди");
    CCorvaneDoc exported;
    ASSERT_TRUE(LoadBook(dir.file("people.cvb"), exported).ok());
    ASSERT_EQ(exported.Root()->children.size(), 1u);
    EXPECT_EQ(exported.Root()->children[0]->LiveRecordCount(), 4u);
    EXPECT_FALSE(f->Doc()->IsModified());
}

TEST_F(BookWindowTest, NavigationLinksFollowTheGroup)
{
    auto doc = SampleDoc();
    auto commands = [](const std::vector<NavLink>& links) {
        std::vector<int> ids;
        for (const NavLink& l : links)
            ids.push_back(l.command);
        return ids;
    };
    const NavGroups root = NavigationLinks(*doc, *doc->Root());
    EXPECT_EQ(commands(root.tasks), (std::vector<int> {ID_FILE_SAVE_AS, ID_PROTECT, ID_CALENDAR, ID_TODAY,
                                                       ID_SEARCH_IN_GROUP, ID_GROUP_PROPERTIES}));
    const NavGroups trash = NavigationLinks(*doc, *doc->Slot(SpecialSlot::Trash));
    EXPECT_EQ(commands(trash.tasks)[1], ID_EMPTY_TRASH);
    const NavGroups people = NavigationLinks(*doc, *FindGroup(*doc, "Люди"));
    EXPECT_EQ(commands(people.tasks), (std::vector<int> {ID_FILE_SAVE_AS, ID_FILTER_EXPORT_HTML, ID_EXPORT_GROUP,
                                                         ID_FILE_PRINT, ID_FILE_CATALOGUE, ID_RECORDS, ID_CALENDAR,
                                                         ID_TODAY, ID_SEARCH_IN_GROUP, ID_GROUP_PROPERTIES}));
    // Broken shortcuts are left out; the others keep their list position.
    doc->shortcuts.push_back({Cp("Первый"), 0, 0, 1, nullptr, {}, 0});
    doc->shortcuts.push_back({Cp("Второй"), 0, 0, 0, doc->Root()->children[0].get(), {}, 0});
    const NavGroups withShortcuts = NavigationLinks(*doc, *doc->Root());
    ASSERT_EQ(withShortcuts.shortcuts.size(), 2u);
    EXPECT_EQ(withShortcuts.shortcuts[1].command, ID_SHORTCUT_FIRST + 1);
}

TEST_F(BookWindowTest, NavigationLinksAreEnabledLikeTheirCommands)
{
    auto doc = SampleDoc();
    CCorvaneFrame* f = Open(std::move(doc));
    f->resize(900, 600);
    f->show();
    controls::CTaskPanel* panel = f->Navigation()->Panel();
    const auto buttonOf = [panel](const char* utf8) -> QPushButton* {
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(utf8))
                return b;
        return nullptr;
    };
    // The group "Люди": every link's command is live there, and each link
    // follows its command.
    const std::set<std::string> disabled;
    const auto& tasks = panel->Groups()[0].links;
    ASSERT_EQ(tasks.size(), 10u);
    for (size_t i = 0; i < tasks.size(); ++i) {
        const std::string text = tasks[i].text.toStdString();
        const bool off = disabled.count(text) > 0;
        EXPECT_EQ(tasks[i].enabled, !off) << text;
        EXPECT_EQ(tasks[i].enabled, f->CommandEnabled(tasks[i].command)) << text;
        QPushButton* button = buttonOf(text.c_str());
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->isEnabled(), !off) << text;
        EXPECT_EQ(button->cursor().shape() == Qt::PointingHandCursor, !off) << text;
    }
    // A disabled link cannot be clicked; an enabled one can.
    int clicked = 0;
    QObject::connect(panel, &controls::CTaskPanel::linkClicked, panel, [&clicked](int) { ++clicked; });
    panel->UpdateEnabled([](int command) { return command != ID_FILE_PRINT; });
    EXPECT_FALSE(panel->Click(0, 3)); // "Печать"
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(panel->Click(0, 2)); // "Экспорт в файл"
    EXPECT_EQ(clicked, 1);

    // The rule follows the state: "Очистить" of the trash needs a trash,
    // which the root's links never show; the shortcuts are always live.
    f->Tree()->SelectGroup(f->Doc()->Slot(SpecialSlot::Trash));
    EXPECT_TRUE(panel->Groups()[0].links[1].enabled); // "Очистить"
    f->Tree()->SelectGroup(f->Doc()->Root());
    EXPECT_TRUE(buttonOf("Защита файла")->isEnabled());
    EXPECT_TRUE(panel->Groups()[1].links[0].enabled); // "Управление"
}

TEST_F(BookWindowTest, ShortcutDialogShowsTheSelectedRowsText)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->Tree()->SelectGroup(FindGroup(*f->Doc(), "Люди"));
    f->OnCommand(ID_ADD_SHORTCUT);
    CShortcutDialog dialog(f->Doc());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->currentItem(), list->topLevelItem(0));
    ASSERT_TRUE(list->topLevelItem(0)->isSelected());
    // The selected first row, as drawn: its text stands out from its
    // background (white on white reads as an empty row).
    const QImage image = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->topLevelItem(0)).intersected(image.rect());
    ASSERT_FALSE(row.isEmpty());
    int darkest = 255, lightest = 0;
    for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
        for (int x = row.left() + 2; x < std::min(row.right(), 150); ++x) {
            const int v = qGray(image.pixel(x, y));
            darkest = std::min(darkest, v);
            lightest = std::max(lightest, v);
        }
    EXPECT_GT(lightest - darkest, 100) << darkest << " " << lightest;
}

TEST_F(BookWindowTest, HeaderClicksSortThroughTheSortCommandsWithArrowAndCheckMarks)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->resize(1200, 600);
    f->show();
    QApplication::processEvents();
    CRecordList* list = f->Contents()->List();
    QHeaderView* header = list->header();
    CRecordsModel* model = f->Contents()->Model();
    const auto click = [&](int recordColumn) {
        const int section = model->ColumnOf(recordColumn);
        ASSERT_GE(section, 0);
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
        QApplication::processEvents();
    };
    const auto checked = [f](int id) {
        CommandState state;
        f->UpdateCommand(id, state);
        return state.checked;
    };
    // Surname, ascending at first: the arrow is on that column.
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), model->ColumnOf(ColHeading));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    click(ColHeading); // the shown key again: the other direction
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"Сайт", "Иванов", "Заметка", "АО Ромашка"}));
    EXPECT_TRUE(checked(ID_SORT_DESCENDING));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    click(ColType); // another key, the same direction
    EXPECT_EQ(f->Contents()->sortKey, RecordSortKey::Kind);
    EXPECT_TRUE(checked(ID_SORT_BY_TYPE));
    EXPECT_EQ(header->sortIndicatorSection(), model->ColumnOf(ColType));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Headings(f), (std::vector<std::string> {"Сайт", "Заметка", "АО Ромашка", "Иванов"}));

    click(ColPhone); // no sort command for phones: nothing changes
    EXPECT_EQ(f->Contents()->sortKey, RecordSortKey::Kind);
    EXPECT_EQ(header->sortIndicatorSection(), model->ColumnOf(ColType));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // The menu shows the state with check marks, as the bar's drop-down does.
    f->OnCommand(ID_SORT_BY_NAME);
    EXPECT_EQ(header->sortIndicatorSection(), model->ColumnOf(ColName));
    QMenu menu;
    f->FillMenu(menu,
                {ID_SORT_BY_DATE, ID_SORT_BY_TYPE, ID_SORT_BY_SURNAME, ID_SORT_BY_NAME, kSeparator, ID_SORT_ASCENDING,
                 ID_SORT_DESCENDING},
                0);
    std::vector<std::pair<bool, bool>> marks;
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            marks.push_back({a->isCheckable(), a->isChecked()});
    EXPECT_EQ(marks, (std::vector<std::pair<bool, bool>> {
                         {true, false}, {true, false}, {true, false}, {true, true}, {true, false}, {true, true}}));
}

TEST_F(BookWindowTest, ColumnsFitTheirContentAndKeepTheWidthsTheUserGives)
{
    const QFontMetrics fm(QApplication::font());
    // A full phone number and a date fit their columns; the surname column
    // takes what is left.
    for (int column : {ColPhone, ColMobile, ColWorkPhone})
        EXPECT_GT(TypicalColumnWidth(column, fm, fm), fm.horizontalAdvance(QStringLiteral("+7 (495) 111-22-33")));
    EXPECT_GT(TypicalColumnWidth(ColCreated, fm, fm), fm.horizontalAdvance(QStringLiteral("28.12.24 23:59")));
    EXPECT_GT(TypicalColumnWidth(ColEmail, fm, fm), fm.horizontalAdvance(QStringLiteral("petr@example.ru")));
    EXPECT_EQ(TypicalColumnWidth(ColHeading, fm, fm), 0);

    CCorvaneFrame* f = Open(SampleDoc());
    f->resize(1900, 700);
    f->show();
    QApplication::processEvents();
    QHeaderView* header = f->Contents()->List()->header();
    CRecordsModel* model = f->Contents()->Model();
    const int phone = model->ColumnOf(ColPhone);
    const int heading = model->ColumnOf(ColHeading);
    EXPECT_EQ(header->textElideMode(), Qt::ElideRight);
    // A long header ends before the sort arrow: elided, not cut under it.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, 150, header->height());
    option.orientation = Qt::Horizontal;
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.text = ColumnHeader(ColHeading);
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    const QRect arrow = header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, header);
    EXPECT_LT(label.right(), arrow.left()) << label.right() << " " << arrow.left();
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_GE(header->sectionSize(phone), TypicalColumnWidth(ColPhone, fm, fm) - 1);
    // The spare width of a wide window goes to the surname column; no
    // empty band is left right of the last column.
    EXPECT_GT(header->sectionSize(heading), 600);
    EXPECT_GE(header->length(), f->Contents()->List()->viewport()->width() - 1);

    // A width the user drags is kept in the settings and given to the next list.
    EXPECT_TRUE(settings().recordColumnWidths.empty());
    header->resizeSection(phone, 211); // as a drag of the handle does
    EXPECT_EQ(ParseColumnWidths(settings().recordColumnWidths)[ColPhone], 211);
    CCorvaneFrame* next = Open(SampleDoc("next.cvb"));
    EXPECT_EQ(next->Contents()->List()->header()->sectionSize(next->Contents()->Model()->ColumnOf(ColPhone)), 211);

    // As drawn, a header too long for its column ends in "...".
    const int mobile = model->ColumnOf(ColMobile);
    header->resizeSection(mobile, 70);
    struct Peek : QHeaderView {
        using QHeaderView::initStyleOptionForIndex;
    };
    QStyleOptionHeader drawn;
    (header->*static_cast<void (QHeaderView::*)(QStyleOptionHeader*, int) const>(&Peek::initStyleOptionForIndex))(
        &drawn, mobile);
    EXPECT_TRUE(drawn.text.endsWith(QChar(0x2026))) << drawn.text.toStdString();
    EXPECT_LT(drawn.text.size(), ColumnHeader(ColMobile).size());
}

} // namespace
} // namespace corvane::test
