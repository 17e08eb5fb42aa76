// The record editor, the search window and the property windows over a
// real book window: adding each kind of record, browsing with the arrows,
// the field buttons, finding and jumping to a hit, sorting, the search bar,
// property changes, and all of it surviving a save and a reopen.
#include "appfixture.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/main/commands.h"
#include "app/records/controldialog.h"
#include "app/records/finddialog.h"
#include "app/records/propertydialogs.h"
#include "app/records/searchmodel.h"
#include "base/text.h"
#include "book/bookfile.h"
#include "controls/checkcombobox.h"
#include "controls/dragedit.h"
#include "controls/monthcalendar.h"
#include "platform/gui/qtext.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <deque>
#include <memory>

namespace corvane::test {
namespace {

using namespace corvane::app;

QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Types a text key by key (the test library's own typing takes only
// Latin letters).
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<BookContext>();
        ResetHooks();
        Hooks().message = [this](const MessageRequest& r) { return ScriptedAnswer(r, answers, asked); };
        // A dialog a test did not expect fails the test instead of waiting
        // for a user.
        Hooks().recordEditor = [](CControlDialog&) { ADD_FAILURE() << "unexpected record editor"; };
        Hooks().groupProperties = [](CGroupPropSheet&) { ADD_FAILURE() << "unexpected group sheet"; };
        Hooks().recordProperties = [](CItemPropDialog&) { ADD_FAILURE() << "unexpected record properties"; };
        context->openLink = [this](const std::string& link) {
            opened.push_back(link);
            return true;
        };
    }
    void TearDown() override
    {
        frames.clear();
        ResetHooks();
        context.reset();
    }

    // "Адреса" with the default groups and "Люди": Иванов Пётр (person),
    // АО Ромашка (company), Заметка (note), Сайт (link), in that order.
    std::unique_ptr<CCorvaneDoc> SampleDoc()
    {
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle(Cp("Адреса"));
        people = AddGroup(*doc, doc->Root(), "Люди");
        BookRecord& person = AddRecord(*doc, people, RecordKind::Person, "Иванов", "Пётр");
        person.phone = "+7 (495) 111-22-33";
        AddRecord(*doc, people, RecordKind::Company, "АО Ромашка", "Москва");
        AddRecord(*doc, people, RecordKind::Note, "Заметка").info = Cp("про Ромашку");
        AddRecord(*doc, people, RecordKind::Link, "Сайт").info = "https://example.org/\n" + Cp("заметки");
        doc->SetCurrentGroup(people);
        doc->SetModified(false);
        return doc;
    }

    CCorvaneFrame* Open(std::unique_ptr<CCorvaneDoc> doc)
    {
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    static void SelectRecord(CCorvaneFrame* f, const char* heading)
    {
        CRecordsModel* m = f->Contents()->Model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->RecordAt(r)->heading == Cp(heading))
                f->Contents()->List()->selectionModel()->setCurrentIndex(
                    m->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static std::string SelectedHeading(CCorvaneFrame* f)
    {
        const BookRecord* r = f->Contents()->FirstSelected();
        return r ? U(r->heading) : std::string("(none)");
    }
    static const BookRecord* FindRecord(const BookGroup& g, const char* heading)
    {
        for (const BookRecord& r : g.records)
            if (r.IsLive() && r.heading == Cp(heading))
                return &r;
        return nullptr;
    }

    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    BookGroup* people = nullptr;
    std::deque<MsgResult> answers;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
    TempDir dir;
};

// ---- record editor ---------------------------------------------------------------

// Each add command opens the editor on a new record of its kind; what is
// typed lands in the document, the book is marked modified and the list
// selects the new record.
TEST_F(RecordsTest, EachAddCommandAddsItsKindThroughTheEditor)
{
    struct Case {
        int command;
        RecordKind kind;
        const char* caption;
        const char* headingCaption;
        const char* typed; // typed into the heading field (not for a note)
        const char* stored; // the heading after the capital rule
    };
    const Case cases[] = {
        {ID_ADD_PERSON, RecordKind::Person, "Управление записями (человек)...", "Фамилия:", "петров", "Петров"},
        {ID_ADD_COMPANY, RecordKind::Company, "Управление записями (организация)...", "Организация:", "вектор",
         "Вектор"},
        {ID_ADD_NOTE, RecordKind::Note, "Управление записями (заметка)...", "Тема:", nullptr, nullptr},
        {ID_ADD_LINK, RecordKind::Link, "Управление записями (ссылка)...", "Название:", "поиск", "Поиск"},
    };
    for (const Case& c : cases) {
        CCorvaneFrame* f = Open(SampleDoc());
        const size_t before = people->records.size();
        int runs = 0;
        int32_t addedId = -1;
        Hooks().recordEditor = [&](CControlDialog& d) {
            ++runs;
            addedId = d.Editor().Group().records[size_t(d.Editor().CurrentIndex())].id;
            EXPECT_EQ(d.windowTitle(), Q(c.caption));
            EXPECT_EQ(d.Caption(EditorField::Heading)->text(), Q(c.headingCaption));
            EXPECT_EQ(d.Editor().CurrentIndex(), int(before)); // the new record
            if (c.typed) {
                d.Field(EditorField::Heading)->setFocus();
                Type(d.Field(EditorField::Heading), Q(c.typed));
                EXPECT_EQ(d.Field(EditorField::Heading)->text(), Q(c.stored));
            } else {
                // A note starts with its subject and waits for its text.
                EXPECT_TRUE(d.Field(EditorField::Heading)->text().startsWith(Q("Добавлено: ")));
                EXPECT_TRUE(d.Field(EditorField::Name)->isHidden());
                d.InfoField()->setPlainText(Q("купить хлеб"));
            }
            if (c.kind == RecordKind::Link) {
                EXPECT_FALSE(d.Field(EditorField::Phone)->isEnabled());
                d.Field(EditorField::Internet)->setText(QStringLiteral("https://search.example/"));
                d.InfoField()->setPlainText(Q("поисковик"));
            }
            if (c.kind == RecordKind::Company) {
                EXPECT_EQ(d.Caption(EditorField::Mobile)->text(), Q("Факс:"));
            }
            d.Action(CControlDialog::Save)->trigger();
        };
        f->OnCommand(c.command);
        ASSERT_EQ(runs, 1);
        ASSERT_EQ(people->records.size(), before + 1) << c.caption;
        // The list sorts the group's records: find the new one by its id.
        const auto it = std::find_if(people->records.begin(), people->records.end(),
                                     [&](const BookRecord& r) { return r.id == addedId; });
        ASSERT_NE(it, people->records.end());
        const BookRecord& added = *it;
        EXPECT_EQ(added.kind, c.kind);
        if (c.stored) {
            EXPECT_EQ(U(added.heading), c.stored);
        } else {
            EXPECT_EQ(U(added.info), "купить хлеб");
        }
        if (c.kind == RecordKind::Link) {
            EXPECT_EQ(U(added.info), "https://search.example/\nпоисковик");
        }
        EXPECT_TRUE(f->Doc()->IsModified());
        EXPECT_EQ(SelectedHeading(f), U(added.heading));
    }
}

// The commands need a group that holds records: not the root, not an RTF
// group.
TEST_F(RecordsTest, AddCommandsAreOffInTheRootAndInRtfGroups)
{
    CCorvaneFrame* f = Open(SampleDoc());
    EXPECT_TRUE(f->CommandEnabled(ID_ADD_PERSON));
    f->Tree()->SelectGroup(f->Doc()->Root());
    for (int id : {ID_RECORDS, ID_ADD_PERSON, ID_ADD_COMPANY, ID_ADD_NOTE, ID_ADD_LINK})
        EXPECT_FALSE(f->CommandEnabled(id)) << id;
    BookGroup* rtf = AddGroup(*f->Doc(), f->Doc()->Root(), "Текст", GroupType::RtfNote);
    f->Tree()->SelectGroup(rtf);
    EXPECT_FALSE(f->CommandEnabled(ID_ADD_NOTE));
}

// The arrows walk the live records, skipping deleted ones; each step stores
// what was typed; Enter on a row of the list opens the editor at that row.
TEST_F(RecordsTest, ArrowsBrowseTheLiveRecordsAndStoreTheTypedTexts)
{
    // In the list's order (by surname): a person, a deleted company, a
    // note, a link.
    auto doc = std::make_unique<CCorvaneDoc>();
    doc->InitNewBook();
    people = AddGroup(*doc, doc->Root(), "Люди");
    AddRecord(*doc, people, RecordKind::Person, "Иванов", "Пётр");
    AddRecord(*doc, people, RecordKind::Company, "Кварц").deleted = 1;
    AddRecord(*doc, people, RecordKind::Note, "Отчёт");
    AddRecord(*doc, people, RecordKind::Link, "Сайт").info = "https://example.org/\n" + Cp("заметки");
    doc->SetCurrentGroup(people);
    CCorvaneFrame* f = Open(std::move(doc));
    SelectRecord(f, "Отчёт");
    ASSERT_EQ(SelectedHeading(f), "Отчёт");
    f->Contents()->List()->setFocus();
    std::vector<QString> statuses;
    Hooks().recordEditor = [&](CControlDialog& d) {
        const auto at = [&] { return U(d.Editor().Group().records[size_t(d.Editor().CurrentIndex())].heading); };
        EXPECT_EQ(at(), "Отчёт");
        statuses.push_back(d.StatusText());
        EXPECT_TRUE(d.Action(CControlDialog::Previous)->isEnabled());
        d.InfoField()->setPlainText(Q("изменено"));
        d.Action(CControlDialog::Previous)->trigger();
        EXPECT_EQ(at(), "Иванов");
        statuses.push_back(d.StatusText());
        EXPECT_FALSE(d.Action(CControlDialog::First)->isEnabled());
        EXPECT_FALSE(d.Action(CControlDialog::Previous)->isEnabled());
        d.Action(CControlDialog::Last)->trigger();
        EXPECT_EQ(at(), "Сайт");
        EXPECT_FALSE(d.Action(CControlDialog::Next)->isEnabled());
        // A link shows its address and its notes apart.
        EXPECT_EQ(d.Field(EditorField::Internet)->text(), QStringLiteral("https://example.org/"));
        EXPECT_EQ(d.InfoField()->toPlainText(), Q("заметки"));
        d.Action(CControlDialog::First)->trigger();
        EXPECT_EQ(at(), "Иванов");
        d.Action(CControlDialog::Next)->trigger(); // over the deleted company
        EXPECT_EQ(at(), "Отчёт");
        d.reject(); // Cancel keeps what was typed too
    };
    // Enter on the list row: the editor at the selected record.
    QTest::keyClick(f->Contents()->List(), Qt::Key_Return);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], Q("Запись: 3 из 4 (Удаленных записей: 1) Пред. - 0, След. - 3"));
    EXPECT_EQ(statuses[1], Q("Запись: 1 из 4 (Удаленных записей: 1) Пред. - 0, След. - 2"));
    EXPECT_EQ(U(FindRecord(*people, "Отчёт")->info), "изменено");
    EXPECT_EQ(SelectedHeading(f), "Отчёт");
}

// Deleting the only live record leaves the editor empty; the record stays
// in the group, flagged deleted, and the list no longer shows it.
TEST_F(RecordsTest, DeletingTheLastLiveRecordEmptiesTheEditor)
{
    auto doc = std::make_unique<CCorvaneDoc>();
    doc->InitNewBook();
    BookGroup* g = AddGroup(*doc, doc->Root(), "Один");
    AddRecord(*doc, g, RecordKind::Person, "Единственный");
    doc->SetCurrentGroup(g);
    CCorvaneFrame* f = Open(std::move(doc));
    context->settings.remNote = 1;
    answers = {MsgResult::Yes};
    Hooks().recordEditor = [&](CControlDialog& d) {
        d.Action(CControlDialog::Delete)->trigger();
        EXPECT_EQ(d.StatusText(), Q("Нет записей для просмотра"));
        EXPECT_EQ(d.windowTitle(), Q("Управление записями..."));
        EXPECT_FALSE(d.Field(EditorField::Heading)->isEnabled());
        EXPECT_FALSE(d.Action(CControlDialog::Delete)->isEnabled());
        EXPECT_TRUE(d.Action(CControlDialog::AddNote)->isEnabled());
        d.accept();
    };
    f->OnCommand(ID_RECORDS);
    ASSERT_EQ(asked, std::vector<std::string> {"Удалить запись?"});
    ASSERT_EQ(g->records.size(), 1u);
    EXPECT_TRUE(g->records[0].deleted);
    EXPECT_EQ(f->Contents()->Model()->rowCount(), 0);
}

// The field buttons: a letter needs "@" and ".", the page, ICQ and the call
// go through the context's link handler.
TEST_F(RecordsTest, FieldButtonsOpenLinksOrRefuseABadAddress)
{
    CCorvaneFrame* f = Open(SampleDoc());
    SelectRecord(f, "Иванов");
    Hooks().recordEditor = [&](CControlDialog& d) {
        QToolButton* mail = d.Button(EditorButton::Mail);
        d.Field(EditorField::Email)->setText(QStringLiteral("petr.example.ru"));
        mail->click();
        d.Field(EditorField::Email)->clear();
        mail->click();
        d.Field(EditorField::Email)->setText(QStringLiteral("MailTo:petr@example.ru"));
        mail->click();
        d.Field(EditorField::Email)->setText(QStringLiteral("petr@example.ru"));
        mail->click();
        d.Field(EditorField::Internet)->setText(QStringLiteral("https://petrov.example/"));
        d.Button(EditorButton::Web)->click();
        d.Field(EditorField::Icq)->setText(QStringLiteral("123456"));
        d.Button(EditorButton::Icq)->click();
        d.Button(EditorButton::Dial)->click();
        d.Field(EditorField::Internet)->clear();
        d.Button(EditorButton::Web)->click(); // nothing to open
        d.accept();
    };
    f->OnCommand(ID_RECORDS);
    const std::string bad = "Неверный почтовый адрес: должно быть user@example.com";
    EXPECT_EQ(asked, (std::vector<std::string> {bad, bad}));
    ASSERT_EQ(opened.size(), 5u);
    EXPECT_EQ(opened[0], "MailTo:petr@example.ru");
    EXPECT_EQ(opened[1], "mailto:petr@example.ru");
    EXPECT_EQ(opened[2], "https://petrov.example/");
    EXPECT_NE(opened[3].find("123456"), std::string::npos);
    EXPECT_EQ(opened[4].rfind("tel:", 0), 0u);
}

// A day picked in the drop-down calendar is written in the locale's order;
// the planner is offered the day only when it can take it.
TEST_F(RecordsTest, BirthdayFromTheCalendarAndTheOfferToThePlanner)
{
    CCorvaneFrame* f = Open(SampleDoc());
    SelectRecord(f, "Иванов");
    std::vector<std::pair<int, int>> offered;
    const auto pick = [&](CControlDialog& d, QDate date) {
        d.Button(EditorButton::Calendar)->click();
        ASSERT_NE(d.CalendarPopup(), nullptr);
        emit d.CalendarPopup()->Calendar()->clicked(date);
    };
    Hooks().recordEditor = [&](CControlDialog& d) {
        pick(d, QDate(1980, 3, 6));
        EXPECT_EQ(d.Field(EditorField::Birthday)->text(), QStringLiteral("06.03.1980")); // Russian order
        EXPECT_TRUE(asked.empty()); // no planner: no question
        context->addBirthdayTask = [&](QWidget*, CCorvaneDoc&, int day, int month) {
            offered.emplace_back(day, month);
            return true;
        };
        answers = {MsgResult::No, MsgResult::Yes};
        pick(d, QDate(1981, 4, 7));
        pick(d, QDate(1982, 12, 25));
        d.accept();
    };
    f->OnCommand(ID_RECORDS);
    EXPECT_EQ(asked, (std::vector<std::string> {"Добавить задание в планировщик?", "Добавить задание в планировщик?"}));
    EXPECT_EQ(offered, (std::vector<std::pair<int, int>> {{25, 12}}));
    EXPECT_EQ(U(FindRecord(*people, "Иванов")->Extra(ExtraBirthday)), "25.12.1982");
}

// ---- search window ---------------------------------------------------------------

CFindDialog* Search(CCorvaneFrame* f, const char* text)
{
    CFindDialog* find = f->FindDialog();
    find->TextField()->setText(QString::fromUtf8(text));
    find->RunSearch();
    return find;
}

QStringList Column(CFindDialog* find, int column)
{
    QStringList texts;
    for (int r = 0; r < find->Model()->rowCount(); ++r)
        texts << find->Model()->index(r, column).data().toString();
    return texts;
}

// A search lists the hits with their group path and type; a double click
// selects the group in the tree and the record in the list.
TEST_F(RecordsTest, SearchFindsAndADoubleClickSelectsTheRecord)
{
    CCorvaneFrame* f = Open(SampleDoc());
    f->Tree()->SelectGroup(f->Doc()->Slot(SpecialSlot::Notes));
    CFindDialog* find = Search(f, "ромашк");
    EXPECT_EQ(find->windowTitle(), Q("Результат поиска записи \"ромашк\" - (Найдено: 2)"));
    EXPECT_EQ(find->StatusText(), find->windowTitle());
    EXPECT_EQ(Column(find, 0), (QStringList {Q("АО Ромашка"), Q("Заметка")}));
    EXPECT_EQ(Column(find, 1), (QStringList {Q("Адреса\\Люди"), Q("Адреса\\Люди")}));
    EXPECT_EQ(Column(find, 2), (QStringList {Q("Организация"), Q("Заметка")}));
    EXPECT_FALSE(find->Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    const QModelIndex second = find->Model()->index(1, 0);
    emit find->ResultsView()->doubleClicked(second);
    EXPECT_EQ(f->SelectedGroup(), people);
    EXPECT_EQ(SelectedHeading(f), "Заметка");

    // The filter: only notes, then everything but notes.
    find->FilterBox()->setChecked(true);
    for (int i = 0; i < kSearchEntryCount; ++i)
        find->FilterList()->SetChecked(i, i == int(SearchEntry::Note));
    find->RunSearch();
    EXPECT_EQ(Column(find, 0), (QStringList {Q("Заметка")}));
    find->InvertBox()->setChecked(true);
    find->RunSearch();
    EXPECT_EQ(Column(find, 0), (QStringList {Q("АО Ромашка")}));
    EXPECT_TRUE(find->FilterList()->isEnabled());
    find->FilterBox()->setChecked(false);
    EXPECT_FALSE(find->FilterList()->isEnabled());
    EXPECT_FALSE(find->InvertBox()->isEnabled());

    // Nothing found: an empty list and a count of 0.
    Search(f, "нигде-нет");
    EXPECT_EQ(find->Model()->rowCount(), 0);
    EXPECT_EQ(find->windowTitle(), Q("Результат поиска записи \"нигде-нет\" - (Найдено: 0)"));
}

// A header click sorts by that column (the search runs again); with no
// text it does nothing.
TEST_F(RecordsTest, HeaderClickSortsTheRows)
{
    auto doc = SampleDoc();
    BookGroup* other = AddGroup(*doc, doc->Root(), "Архивные");
    AddRecord(*doc, other, RecordKind::Note, "яблоко");
    AddRecord(*doc, other, RecordKind::Person, "Абрикосов").info = Cp("яблоко");
    CCorvaneFrame* f = Open(std::move(doc));
    AddRecord(*f->Doc(), people, RecordKind::Company, "Бета").info = Cp("ЯБЛОКО");
    CFindDialog* find = Search(f, "яблоко");
    ASSERT_EQ(find->Model()->rowCount(), 3);
    QHeaderView* header = find->ResultsView()->horizontalHeader();
    emit header->sectionClicked(0);
    EXPECT_EQ(Column(find, 0), (QStringList {Q("Абрикосов"), Q("Бета"), Q("яблоко")}));
    emit header->sectionClicked(2);
    EXPECT_EQ(find->SortColumn(), 2);
    EXPECT_EQ(Column(find, 2), (QStringList {Q("Заметка"), Q("Организация"), Q("Человек")}));
    emit header->sectionClicked(1);
    EXPECT_EQ(Column(find, 1), (QStringList {Q("Адреса\\Архивные"), Q("Адреса\\Архивные"), Q("Адреса\\Люди")}));

    find->TextField()->clear();
    emit header->sectionClicked(0);
    EXPECT_EQ(find->SortColumn(), 1);
}

// A save renumbers the records: rows found before it are found again, so
// a double click still selects the record it shows.
TEST_F(RecordsTest, RowsFoundBeforeASaveStillLeadToTheirRecord)
{
    CCorvaneFrame* f = Open(SampleDoc());
    // Ids given in adding order differ from those a save gives: the added
    // record's old id names another record afterwards.
    AddRecord(*f->Doc(), AddGroup(*f->Doc(), people, "Дети"), RecordKind::Person, "Младший");
    f->Doc()->SetModified(true);
    CFindDialog* find = Search(f, "Сайт");
    ASSERT_EQ(find->Model()->rowCount(), 1);
    const int32_t oldKey = find->Model()->Results().rows[0].key;
    ASSERT_TRUE(SaveBook(*f->Doc(), dir.file("renumbered.cvb")).ok());
    EXPECT_NE(FindRecord(*people, "Сайт")->id, oldKey);
    emit find->ResultsView()->doubleClicked(find->Model()->index(0, 0));
    EXPECT_EQ(f->SelectedGroup(), people);
    EXPECT_EQ(SelectedHeading(f), "Сайт");
}

// F3 shows and hides the one window of the book (its text stays); Esc
// clears a text first, then hides; "Поиск в группе" chooses the group.
TEST_F(RecordsTest, TheSearchWindowIsToggledAndKept)
{
    CCorvaneFrame* f = Open(SampleDoc());
    CommandState state;
    f->UpdateCommand(ID_SEARCH_FILE, state);
    EXPECT_FALSE(state.checked);
    f->OnCommand(ID_SEARCH_FILE);
    CFindDialog* find = f->FindDialog();
    EXPECT_TRUE(find->isVisible());
    f->UpdateCommand(ID_SEARCH_FILE, state);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(find->GroupList()->currentText(), Q("Адреса")); // the root
    QStringList groups;
    for (int i = 0; i < find->GroupList()->count(); ++i)
        groups << find->GroupList()->itemText(i);
    EXPECT_EQ(groups, (QStringList {Q("Корзина"), Q("Родные и близкие"), Q("Заметки"), Q("Избранное"), Q("Архив"),
                                    Q("Адреса")}));
    find->TextField()->setText(Q("Иванов"));
    find->RunSearch();
    f->OnCommand(ID_SEARCH_FILE);
    EXPECT_FALSE(find->isVisible());
    f->OnCommand(ID_SEARCH_FILE);
    EXPECT_EQ(f->FindDialog(), find);
    EXPECT_EQ(find->TextField()->text(), Q("Иванов"));
    EXPECT_EQ(find->Model()->rowCount(), 1);

    QTest::keyClick(find->TextField(), Qt::Key_Escape);
    EXPECT_TRUE(find->isVisible());
    EXPECT_TRUE(find->TextField()->text().isEmpty());
    EXPECT_EQ(find->Model()->rowCount(), 0);
    EXPECT_EQ(find->windowTitle(), Q("Поиск записи..."));
    QTest::keyClick(find->TextField(), Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());

    f->Tree()->SelectGroup(people);
    f->OnCommand(ID_SEARCH_IN_GROUP);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->GroupList()->currentText(), Q("Люди"));
    Search(f, "Иванов");
    EXPECT_EQ(find->Model()->rowCount(), 1);
    find->GroupList()->setCurrentIndex(2); // "Заметки": nothing of it
    find->RunSearch();
    EXPECT_EQ(find->Model()->rowCount(), 0);
}

// The check-box combo keeps its list open on a click and reports the marks.
TEST(CheckComboBox, MarksToggleAndShowInTheBox)
{
    controls::CCheckComboBox box;
    box.AddCheckItem({}, Q("Человек"));
    box.AddCheckItem({}, Q("Заметка"), false);
    int changes = 0;
    QObject::connect(&box, &controls::CCheckComboBox::checksChanged, [&] { ++changes; });
    EXPECT_EQ(box.Summary(), Q("Человек"));
    box.SetChecked(1, true);
    box.SetChecked(1, true); // no change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Summary(), Q("Человек, Заметка"));
    box.SetChecked(0, false);
    box.SetChecked(1, false);
    EXPECT_EQ(box.Summary(), Q("(нет)"));
    EXPECT_FALSE(box.IsChecked(0));
    EXPECT_FALSE(box.IsChecked(7));

    // In the open list: the release of the click that opened it toggles
    // nothing; a click on an entry toggles it and the list stays open.
    box.show();
    box.showPopup();
    QWidget* list = box.view()->viewport();
    const QPoint first = box.view()->visualRect(box.model()->index(0, 0)).center();
    QTest::mouseRelease(list, Qt::LeftButton, {}, first);
    EXPECT_FALSE(box.IsChecked(0));
    QTest::mouseClick(list, Qt::LeftButton, {}, first);
    EXPECT_TRUE(box.IsChecked(0));
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();
}

// Text dragged into an edit field is inserted at the character under the
// mouse; the field's selection stays and nothing is replaced.
TEST(DragEdit, DroppedTextIsInsertedWhereItFalls)
{
    struct Edit : controls::CDragEdit {
        using QLineEdit::cursorRect;
    } edit;
    edit.resize(300, 30);
    edit.show();
    edit.setText(QStringLiteral("abcdef"));
    edit.setCursorPosition(3);
    const QPoint at = edit.cursorRect().center();
    edit.selectAll();
    QMimeData text;
    text.setText(QStringLiteral("XY"));
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    EXPECT_EQ(edit.text(), QStringLiteral("abcXYdef"));

    // Only plain text is taken.
    QMimeData urls;
    urls.setUrls({QUrl(QStringLiteral("file:///tmp/x"))});
    QDragEnterEvent other(at, Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &other);
    EXPECT_FALSE(other.isAccepted());
}

// ---- properties ------------------------------------------------------------------

// The group sheet renames the group and its tree item on OK, Cancel keeps
// the name; the root's sheet edits author and company, not the name; both
// mark the book modified.
TEST_F(RecordsTest, GroupAndBookPropertiesChangeTheBook)
{
    CCorvaneFrame* f = Open(SampleDoc());
    people->records[2].deleted = 1;
    AddGroup(*f->Doc(), people, "Дети");
    f->show();
    QApplication::setActiveWindow(f);
    f->Tree()->SelectGroup(people);
    f->Tree()->setFocus();
    ASSERT_EQ(f->PropertiesRoute(), PropertiesTarget::Group);

    Hooks().groupProperties = [&](CGroupPropSheet& s) {
        EXPECT_EQ(s.windowTitle(), Q("Свойства: Люди"));
        EXPECT_EQ(s.HeaderLine()->text(), Q("Информация о группе \"Люди\""));
        EXPECT_FALSE(s.NameField()->isReadOnly());
        EXPECT_TRUE(s.AuthorField()->isReadOnly());
        EXPECT_FALSE(s.CompressBox()->isEnabled());
        s.Pages()->setCurrentIndex(1);
        EXPECT_EQ(s.GroupCountField()->text(), QStringLiteral("1"));
        EXPECT_EQ(s.RecordCountField()->text(), QStringLiteral("3"));
        s.NameField()->setText(Q("Знакомые"));
        s.reject();
    };
    f->OnCommand(ID_GROUP_PROPERTIES);
    EXPECT_EQ(U(people->name), "Люди");
    EXPECT_FALSE(f->Doc()->IsModified());

    Hooks().groupProperties = [&](CGroupPropSheet& s) {
        s.NameField()->setText(Q("Знакомые"));
        s.CommentField()->setPlainText(Q("с работы"));
        s.accept();
    };
    f->OnCommand(ID_GROUP_PROPERTIES);
    EXPECT_EQ(U(people->name), "Знакомые");
    EXPECT_EQ(U(people->comment), "с работы");
    EXPECT_EQ(f->Tree()->Model()->IndexOf(people).data().toString(), Q("Знакомые"));
    EXPECT_TRUE(f->Doc()->IsModified());

    f->Doc()->SetModified(false);
    Hooks().groupProperties = [&](CGroupPropSheet& s) {
        EXPECT_EQ(s.windowTitle(), Q("Свойства файла: Адреса"));
        EXPECT_TRUE(s.NameField()->isReadOnly());
        EXPECT_FALSE(s.AuthorField()->isReadOnly());
        EXPECT_TRUE(s.CompressBox()->isEnabled());
        EXPECT_EQ(s.HelpTopic(), "compress.htm");
        s.AuthorField()->setText(Q("Пётр"));
        s.CompanyField()->setText(Q("АО Ромашка"));
        s.CompressBox()->setChecked(true);
        s.accept();
    };
    f->OnCommand(ID_BOOK_PROPERTIES);
    EXPECT_EQ(U(f->Doc()->author), "Пётр");
    EXPECT_EQ(U(f->Doc()->company), "АО Ромашка");
    EXPECT_EQ(f->Doc()->version, 2);
    EXPECT_TRUE(f->Doc()->IsModified());
}

// Record properties from the list and from the editor show the kind, the
// group and the date texts.
TEST_F(RecordsTest, RecordPropertiesShowKindGroupAndDates)
{
    CCorvaneFrame* f = Open(SampleDoc());
    const_cast<BookRecord*>(FindRecord(*people, "Иванов"))->created = {2006, 1, 0, 1, 9, 5, 7, 0};
    SelectRecord(f, "Иванов");
    std::vector<QStringList> seen;
    Hooks().recordProperties = [&](CItemPropDialog& d) {
        seen.push_back({d.windowTitle(), d.Value(0), d.Value(1), d.Value(2)});
    };
    f->OnCommand(ID_RECORD_PROPERTIES);
    Hooks().recordEditor = [&](CControlDialog& d) {
        d.Action(CControlDialog::Next)->trigger();
        d.Action(CControlDialog::Properties)->trigger();
        d.accept();
    };
    f->OnCommand(ID_RECORDS);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (QStringList {Q("Свойства записи в группе \"Люди\""), Q("Человек"), Q("Люди"),
                                     Q("1 Января 2006 г., 09:05:07")}));
    EXPECT_EQ(seen[1][1], Q("Ссылка")); // the record after Иванов in the list's order
}

// ---- everything after a save -----------------------------------------------------

TEST_F(RecordsTest, RecordsAndPropertiesSurviveSaveAndReopen)
{
    CCorvaneFrame* f = Open(SampleDoc());
    Hooks().recordEditor = [&](CControlDialog& d) {
        Type(d.Field(EditorField::Heading), Q("сидоров"));
        d.Field(EditorField::Name)->setText(Q("Иван"));
        d.Field(EditorField::MiddleName)->setText(Q("Ильич"));
        d.Field(EditorField::Email)->setText(QStringLiteral("ivan@example.ru"));
        d.Field(EditorField::Birthday)->setText(QStringLiteral("01.02.1990"));
        d.InfoField()->setPlainText(Q("первая строка\nвторая"));
        d.Action(CControlDialog::AddLink)->trigger();
        d.Field(EditorField::Heading)->setText(Q("Справка"));
        d.Field(EditorField::Internet)->setText(QStringLiteral("https://help.example/"));
        d.Action(CControlDialog::AddCompany)->trigger(); // left empty: flagged deleted on closing
        d.accept();
    };
    f->OnCommand(ID_ADD_PERSON);
    Hooks().groupProperties = [&](CGroupPropSheet& s) {
        s.CommentField()->setPlainText(Q("книга контактов"));
        s.AuthorField()->setText(Q("Автор книги"));
        s.accept();
    };
    f->OnCommand(ID_BOOK_PROPERTIES);
    const std::string path = dir.file("saved.cvb");
    ASSERT_TRUE(SaveBook(*f->Doc(), path).ok());

    CCorvaneDoc reread;
    ASSERT_TRUE(LoadBook(path, reread).ok());
    EXPECT_EQ(U(reread.author), "Автор книги");
    EXPECT_EQ(U(reread.comment), "книга контактов");
    BookGroup* g = nullptr;
    reread.ForEachGroup([&](BookGroup& x) {
        if (x.name == Cp("Люди"))
            g = &x;
    });
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->records.size(), 6u); // four, the person and the link; the empty company is gone
    const BookRecord* person = FindRecord(*g, "Сидоров");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->kind, RecordKind::Person);
    EXPECT_EQ(U(person->name), "Иван");
    EXPECT_EQ(U(person->Extra(ExtraMiddleName)), "Ильич");
    EXPECT_EQ(person->Extra(ExtraEmail), "ivan@example.ru");
    EXPECT_EQ(person->Extra(ExtraBirthday), "01.02.1990");
    EXPECT_EQ(U(person->info), "первая строка\nвторая");
    const BookRecord* link = FindRecord(*g, "Справка");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, RecordKind::Link);
    EXPECT_EQ(link->info, "https://help.example/");
    EXPECT_EQ(link->Extra(ExtraInternet), "");
}

// ---- the main window's search bar -------------------------------------------------

class RecordsAppTest : public AppTest {};

TEST_F(RecordsAppTest, TheSearchBarRunsTheSearchOfTheActiveBook)
{
    const std::string book = dir.file("bar.cvb");
    {
        CCorvaneDoc doc;
        doc.InitNewBook();
        doc.CreateDefaultGroups();
        BookGroup* g = AddGroup(doc, doc.Root(), "Друзья");
        AddRecord(doc, g, RecordKind::Person, "Кузнецов", "Олег");
        AddRecord(doc, g, RecordKind::Person, "Кузнецова", "Ольга");
        AddRecord(doc, g, RecordKind::Person, "Смирнов");
        ASSERT_TRUE(SaveBook(doc, book).ok());
    }
    ASSERT_TRUE(Start(book));
    auto* frame = qobject_cast<CCorvaneFrame*>(Frame().ActiveBookWindow());
    ASSERT_NE(frame, nullptr);
    auto* bar = Frame().findChild<QLineEdit*>(QStringLiteral("cmd%1").arg(ID_SEARCH_TEXT));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEnabled());
    bar->setText(Q("кузнецов"));
    QTest::keyClick(bar, Qt::Key_Return);
    CFindDialog* find = frame->FindDialog();
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->TextField()->text(), Q("кузнецов"));
    EXPECT_EQ(find->Model()->rowCount(), 2);
    // A second text from the bar keeps the window up.
    bar->setText(Q("смирнов"));
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->Model()->rowCount(), 1);
    EXPECT_TRUE(Frame().Action(ID_SEARCH_FILE)->isEnabled());
}

} // namespace
} // namespace corvane::test
