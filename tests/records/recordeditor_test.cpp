// The record editor's rules: navigation over live records, what a record
// shows, storing, adding, deleting and closing.
#include "base/text.h"
#include "records/recordeditor.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;

namespace {

// Converts code-page 1251 results to UTF-8 for comparison with this file's literals.
std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

// Counts what observers hear.
struct Recorder : DocumentObserver {
    // Both counters are compared, so each change to a group's records must be announced both
    // before and after it happens.
    int aboutToChange = 0;
    int changed = 0;
    void RecordsAboutToChange(BookGroup*) override { ++aboutToChange; }
    void RecordsChanged(BookGroup*) override { ++changed; }
};

struct Answers : TreeQuestions {
    // Every question gets this same reply. asked keeps each question's text in UTF-8, in the order
    // asked.
    Answer answer = Answer::Yes;
    std::vector<std::string> asked;
    Answer Ask(const Question& q) override
    {
        asked.push_back(U(q.text));
        return answer;
    }
};

// 'x' marks a deleted record and any other character a live one. Only the deleted flag is set.
std::vector<BookRecord> Pattern(const std::string& liveMarks)
{
    std::vector<BookRecord> records(liveMarks.size());
    for (size_t i = 0; i < liveMarks.size(); ++i)
        records[i].deleted = liveMarks[i] == 'x' ? 1 : 0;
    return records;
}

// A book with one group "Друзья" holding the given records.
struct Book {
    CCorvaneDoc doc;
    BookGroup* group = nullptr;
    Recorder recorder;
    // Members are built in declaration order: now exists before clock reads it, and clock exists
    // before scoped installs it for the Book's lifetime.
    const SystemTime now = MakeTime(2005, 3, 6, 14, 20, 5);
    FixedClock clock {now};
    ScopedClock scoped {clock};

    Book()
    {
        doc.SetTitle(Cp("Адреса"));
        group = AddGroup(doc, nullptr, "Друзья");
        // Cleared after the setup, so a test sees only the modification the editor makes.
        doc.SetModified(false);
        // Added last, so the recorder counts only the notifications caused by the test's own
        // steps.
        doc.AddObserver(&recorder);
    }
    // The recorder is destroyed before doc, in reverse declaration order, so it is removed here to
    // keep doc from holding a pointer to it.
    ~Book() { doc.RemoveObserver(&recorder); }
    // Returns a reference into the group's record vector. It stays valid only until the next Add
    // makes the vector grow.
    BookRecord& Add(RecordKind kind, const std::string& heading, bool deleted = false)
    {
        BookRecord& r = AddRecord(doc, group, kind, heading);
        r.deleted = deleted ? 1 : 0;
        return r;
    }
};

} // namespace

// ---- navigation ------------------------------------------------------------

TEST(RecordEditorNavigation, SkipsDeletedRecords)
{
    // '.' live, 'x' deleted; then first, last, next/previous of each index.
    struct Case {
        const char* pattern;
        int first, last;
        // For ".x..x", next from 1 goes to 2. From 3 and 4 no live record lies ahead, so the index
        // itself comes back. Previous of 1 and 2 is 0. With no live record at all, FirstLive is 0
        // and LastLive is the last index (-1 for an empty vector).
        std::vector<int> next, previous;
    } const cases[] = {
        {"", 0, -1, {}, {}},
        {"x", 0, 0, {0}, {0}},
        {"xx", 0, 1, {0, 1}, {0, 1}},
        {".", 0, 0, {0}, {0}},
        {"x.x", 1, 1, {1, 1, 2}, {0, 1, 1}},
        {".x..x", 0, 3, {2, 2, 3, 3, 4}, {0, 0, 0, 2, 3}},
        {"xx.", 2, 2, {2, 2, 2}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        const auto records = Pattern(c.pattern);
        EXPECT_EQ(FirstLive(records), c.first) << c.pattern;
        EXPECT_EQ(LastLive(records), c.last) << c.pattern;
        // AnyLive is true exactly when the pattern holds a '.'.
        EXPECT_EQ(AnyLive(records), std::string(c.pattern).find('.') != std::string::npos) << c.pattern;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(NextLive(records, static_cast<int>(i)), c.next[i]) << c.pattern << " next of " << i;
            EXPECT_EQ(PreviousLive(records, static_cast<int>(i)), c.previous[i]) << c.pattern << " previous of " << i;
        }
    }
}

TEST(RecordEditor, OneLiveRecordBetweenDeletedOnesShowsItsStatusAndNoArrows)
{
    Book b;
    b.Add(RecordKind::Person, "Первый", true);
    b.Add(RecordKind::Person, "Второй");
    b.Add(RecordKind::Person, "Третий", true);
    RecordEditor editor(b.doc, *b.group);
    const EditorView& v = editor.View();
    EXPECT_FALSE(v.empty);
    EXPECT_EQ(editor.CurrentIndex(), 1);
    // "N из M" is the index plus one, counted over all records including the deleted ones.
    EXPECT_EQ(U(v.status), "Запись: 2 из 3 (Удаленных записей: 2) Пред. - 1, След. - 1");
    // The only live record leaves nowhere to move.
    EXPECT_FALSE(v.canFirst || v.canPrevious || v.canNext || v.canLast);
    EXPECT_TRUE(v.canDelete && v.canProperties);
    EXPECT_EQ(U(v.texts[EditorField::Heading]), "Второй");
}

TEST(RecordEditor, BrowsesLiveRecordsAndStoresBeforeEveryMove)
{
    Book b;
    b.Add(RecordKind::Person, "Андреев");
    b.Add(RecordKind::Person, "Борисов", true);
    b.Add(RecordKind::Company, "Вектор");
    b.Add(RecordKind::Note, "Заметка");
    RecordEditor editor(b.doc, *b.group);
    EXPECT_EQ(editor.CurrentIndex(), 0);
    EXPECT_EQ(U(editor.View().status), "Запись: 1 из 4 (Удаленных записей: 1) Пред. - 0, След. - 2");
    EXPECT_FALSE(editor.View().canFirst || editor.View().canPrevious);
    EXPECT_TRUE(editor.View().canNext && editor.View().canLast);

    // A text typed into the first record goes there when moving on.
    EditorTexts typed = editor.View().texts;
    typed[EditorField::Phone] = "123";
    // Next stores the typed texts into record 0, then skips the deleted record 1.
    editor.Next(typed);
    EXPECT_EQ(editor.CurrentIndex(), 2);
    EXPECT_EQ(b.group->records[0].phone, "123");
    EXPECT_TRUE(b.doc.IsModified());
    EXPECT_EQ(b.recorder.aboutToChange, b.recorder.changed);
    // At least one notification pair came from storing.
    EXPECT_GE(b.recorder.changed, 1);
    EXPECT_EQ(U(editor.View().status), "Запись: 3 из 4 (Удаленных записей: 1) Пред. - 0, След. - 3");
    EXPECT_TRUE(editor.View().canFirst && editor.View().canPrevious && editor.View().canNext);

    editor.Next(editor.View().texts);
    EXPECT_EQ(editor.CurrentIndex(), 3);
    EXPECT_FALSE(editor.View().canNext || editor.View().canLast);
    editor.Next(editor.View().texts); // nowhere to go: stays
    EXPECT_EQ(editor.CurrentIndex(), 3);
    editor.Previous(editor.View().texts);
    EXPECT_EQ(editor.CurrentIndex(), 2);
    editor.First(editor.View().texts);
    EXPECT_EQ(editor.CurrentIndex(), 0);
    editor.Last(editor.View().texts);
    EXPECT_EQ(editor.CurrentIndex(), 3);
    EXPECT_EQ(U(b.group->records[1].heading), "Борисов"); // the deleted one is never touched
}

TEST(RecordEditor, MovingAwayWithoutChangesStillSetsTheModificationTime)
{
    Book b;
    // The record starts with a modification time other than the fixed clock's; the check below
    // makes sure of it, so the stamp can be told apart.
    const SystemTime before = b.Add(RecordKind::Person, "Андреев").modified;
    b.Add(RecordKind::Person, "Борисов");
    ASSERT_NE(before, b.now);
    RecordEditor editor(b.doc, *b.group);
    editor.Next(editor.View().texts);
    // Leaving a record stamps its modification time with the clock's now, even when no text
    // changed.
    EXPECT_EQ(b.group->records[0].modified, b.now);
    EXPECT_EQ(b.group->records[0].created, before); // created stays
    // Record 1 was only shown, never left, so it keeps its old time.
    EXPECT_EQ(b.group->records[1].modified, before);
}

TEST(RecordEditor, OpensOnTheGivenRecordOrOnTheFirstLiveOne)
{
    Book b;
    b.Add(RecordKind::Person, "А", true);
    b.Add(RecordKind::Person, "Б");
    b.Add(RecordKind::Person, "В", true);
    b.Add(RecordKind::Person, "Г");
    struct Case {
        int given, opened;
    } const cases[] = {{-1, 1}, {3, 3}, {1, 1}, {0, 1}, {2, 1}, {4, 1}, {1000, 1}};
    // Given -1, a deleted index (0 or 2) or an index out of range (4 or 1000), the editor opens on
    // the first live record, index 1. A live index is kept.
    for (const auto& c : cases) {
        RecordEditor editor(b.doc, *b.group, c.given);
        EXPECT_EQ(editor.CurrentIndex(), c.opened) << c.given;
        EXPECT_FALSE(editor.View().empty);
    }
}

// ---- showing ------------------------------------------------------------------

TEST(RecordEditor, CaptionsFieldsAndButtonsFollowTheKind)
{
    using F = EditorField;
    using Btn = EditorButton;
    struct Case {
        RecordKind kind;
        const char* window;
        const char* heading;
        const char* name;
        const char* mobile;
        std::vector<F> enabled;
        std::vector<Btn> buttons;
        bool noteLayout;
    };
    // All 14 fields, every one enabled for a person.
    const std::vector<F> all = {F::Heading,     F::Name,        F::Phone,    F::Info,     F::MiddleName,
                                F::Mobile,      F::Icq,         F::Internet, F::Email,    F::Pager,
                                F::WorkAddress, F::HomeAddress, F::Birthday, F::WorkPhone};
    const Case cases[] = {
        {RecordKind::Person,
         "Управление записями (человек)...",
         "Фамилия:",
         "Имя:",
         "Мобильный:",
         all,
         {Btn::Dial, Btn::Mail, Btn::Icq, Btn::Web, Btn::Calendar},
         false},
        {RecordKind::Company,
         "Управление записями (организация)...",
         "Организация:",
         "Адрес:",
         "Факс:",
         {F::Heading, F::Name, F::Phone, F::Info, F::Mobile, F::Email, F::Internet, F::Icq},
         {Btn::Dial, Btn::Mail, Btn::Web, Btn::Icq},
         false},
        {RecordKind::Note,
         "Управление записями (заметка)...",
         "Тема:",
         "Информация:",
         "Мобильный:",
         {F::Heading, F::Info},
         {},
         true},
        {RecordKind::Link,
         "Управление записями (ссылка)...",
         "Название:",
         "Имя:",
         "Мобильный:",
         {F::Heading, F::Info, F::Internet},
         {Btn::Web},
         false},
    };
    for (const auto& c : cases) {
        Book b;
        b.Add(c.kind, "x");
        RecordEditor editor(b.doc, *b.group);
        const EditorView& v = editor.View();
        // Copied so that the failure messages name the kind.
        const std::string label = v.windowCaption;
        EXPECT_EQ(U(v.windowCaption), c.window);
        EXPECT_EQ(U(v.headingCaption), c.heading) << U(label);
        EXPECT_EQ(U(v.nameCaption), c.name) << U(label);
        EXPECT_EQ(U(v.mobileCaption), c.mobile) << U(label);
        EXPECT_EQ(U(v.infoCaption), "Информация:");
        EXPECT_EQ(v.noteLayout, c.noteLayout);
        // Casting 0 to kEditorFieldCount - 1 reaches every field, relying on the enum values
        // running from 0 without gaps.
        for (int f = 0; f < kEditorFieldCount; ++f) {
            const auto field = static_cast<F>(f);
            const bool on = std::find(c.enabled.begin(), c.enabled.end(), field) != c.enabled.end();
            EXPECT_EQ(v.Enabled(field), on) << U(label) << " field " << f;
            // A note shows only its subject and its information.
            EXPECT_EQ(v.Visible(field), !c.noteLayout || field == F::Heading || field == F::Info)
                << U(label) << " field " << f;
        }
        for (int k = 0; k < kEditorButtonCount; ++k) {
            const auto button = static_cast<Btn>(k);
            const bool on = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
            EXPECT_EQ(v.Enabled(button), on) << U(label) << " button " << k;
        }
        // When an existing record is opened, the focus is on the heading for every kind.
        EXPECT_EQ(v.focus, F::Heading);
    }
}

TEST(RecordEditor, ALinkAfterANoteShowsTheNameCaptionAgain)
{
    Book b;
    b.Add(RecordKind::Note, "заметка");
    b.Add(RecordKind::Link, "ссылка");
    RecordEditor editor(b.doc, *b.group);
    // A note names its second field "Информация:". Moving on to a link must rebuild that caption
    // rather than keep it.
    EXPECT_EQ(U(editor.View().nameCaption), "Информация:");
    editor.Next(editor.View().texts);
    EXPECT_FALSE(editor.View().noteLayout);
    EXPECT_EQ(U(editor.View().nameCaption), "Имя:");
}

TEST(RecordEditor, AGroupWithoutLiveRecordsShowsTheEmptyState)
{
    Book b;
    b.Add(RecordKind::Person, "удалён", true);
    RecordEditor editor(b.doc, *b.group);
    const EditorView& v = editor.View();
    EXPECT_TRUE(v.empty);
    EXPECT_EQ(U(v.status), "Нет записей для просмотра");
    EXPECT_EQ(U(v.windowCaption), "Управление записями...");
    EXPECT_FALSE(v.canFirst || v.canPrevious || v.canNext || v.canLast || v.canDelete || v.canProperties);
    for (int f = 0; f < kEditorFieldCount; ++f) {
        EXPECT_FALSE(v.Enabled(static_cast<EditorField>(f)));
        EXPECT_TRUE(v.texts.text[static_cast<size_t>(f)].empty());
    }
    for (int k = 0; k < kEditorButtonCount; ++k)
        EXPECT_FALSE(v.Enabled(static_cast<EditorButton>(k)));
    EXPECT_FALSE(editor.HasCurrentRecord());
    // Typed texts have no record to go to.
    EditorTexts typed;
    typed[EditorField::Heading] = "x";
    // With no current record, Store writes nothing and leaves the document unmodified.
    editor.Store(typed);
    EXPECT_EQ(U(b.group->records[0].heading), "удалён");
    EXPECT_FALSE(b.doc.IsModified());
}

TEST(RecordEditor, ExtraValuesAndTheLinkSplitShowAndStoreBackUnchanged)
{
    Book b;
    BookRecord& person = b.Add(RecordKind::Person, "Иванова");
    // Three line feeds give three values, and the missing ones read as empty.
    person.extra = "Anna\n\n123\n"; // fewer than ten line feeds
    BookRecord& link = b.Add(RecordKind::Link, "Сайт");
    link.info = "http://example.org\r\n" + Cp("заметки\r\nещё строка");
    BookRecord& bare = b.Add(RecordKind::Link, "Голая");
    bare.info = "http://bare.example";
    const std::vector<BookRecord> before = b.group->records;

    RecordEditor editor(b.doc, *b.group);
    EditorTexts t = editor.View().texts;
    // The values split at each line feed in field order: middle name, mobile, ICQ.
    EXPECT_EQ(t[EditorField::MiddleName], "Anna");
    EXPECT_EQ(t[EditorField::Mobile], "");
    EXPECT_EQ(t[EditorField::Icq], "123");
    for (auto f : {EditorField::Internet, EditorField::Email, EditorField::Pager, EditorField::WorkAddress,
                   EditorField::HomeAddress, EditorField::Birthday, EditorField::WorkPhone})
        EXPECT_EQ(t[f], "");

    editor.Next(t);
    t = editor.View().texts;
    // A link's info splits at its first line feed. The URL keeps its "\r", and the information
    // gets the rest with its own CRLF.
    EXPECT_EQ(t[EditorField::Internet], "http://example.org\r");
    EXPECT_EQ(U(t[EditorField::Info]), "заметки\r\nещё строка");
    editor.Next(t);
    t = editor.View().texts;
    // With no line feed in info, all of it is the URL.
    EXPECT_EQ(t[EditorField::Internet], "http://bare.example");
    EXPECT_EQ(t[EditorField::Info], "");
    // Close stores the record shown last as well.
    editor.Close(t);

    // The person gets its ten values written out in full; the texts stay.
    EXPECT_EQ(b.group->records[0].extra, "Anna\n\n123\n\n\n\n\n\n\n\n");
    // Ten values, each ended by a line feed: the 3 feeds become 10, and splitting still gives the
    // same values.
    EXPECT_EQ(SplitExtra(b.group->records[0].extra), SplitExtra(before[0].extra));
    // URL and information join back to the exact bytes, including the kept "\r".
    EXPECT_EQ(b.group->records[1].info, before[1].info);
    EXPECT_EQ(b.group->records[2].info, before[2].info);
    // A link's URL lives in info, not in its extra values.
    EXPECT_EQ(SplitExtra(b.group->records[2].extra)[ExtraInternet], "");
}

TEST(RecordEditor, ALineBreakInAOneLineFieldCannotShiftTheOtherValues)
{
    Book b;
    b.Add(RecordKind::Person, "Иванов");
    b.Add(RecordKind::Link, "Сайт");
    RecordEditor editor(b.doc, *b.group);
    EditorTexts t = editor.View().texts;
    // Without replacement, these breaks would shift every later value in the extra, which is split
    // at line feeds.
    t[EditorField::Email] = "a@b.ru\nevil";
    t[EditorField::Pager] = "1\r\n2";
    t[EditorField::WorkPhone] = "555";
    editor.Next(t);
    const ExtraValues extra = SplitExtra(b.group->records[0].extra);
    // Each break becomes one space, and CRLF counts as a single break: "1\r\n2" gives "1 2".
    EXPECT_EQ(extra[ExtraEmail], "a@b.ru evil");
    EXPECT_EQ(extra[ExtraPager], "1 2");
    EXPECT_EQ(extra[ExtraWorkPhone], "555");

    t = editor.View().texts;
    t[EditorField::Internet] = "http://a\nhttp://b";
    t[EditorField::Info] = Cp("описание");
    editor.Close(t);
    EXPECT_EQ(LinkUrl(b.group->records[1].info), "http://a http://b");
    EXPECT_EQ(LinkInformation(b.group->records[1].info), Cp("описание"));
}

// ---- adding ---------------------------------------------------------------------

TEST(RecordEditor, AddsARecordOfEachKind)
{
    for (RecordKind kind : {RecordKind::Person, RecordKind::Company, RecordKind::Note, RecordKind::Link}) {
        Book b;
        const int32_t oldId = b.Add(RecordKind::Person, "Старый").id;
        // nextId holds the last id handed out. The new record gets nextId + 1, and nextId advances
        // to it.
        const int32_t idBefore = b.doc.nextId;
        RecordEditor editor(b.doc, *b.group);
        EditorTexts typed = editor.View().texts;
        typed[EditorField::Name] = Cp("Пётр"); // typed into the record shown before
        // Add first stores the typed texts into the shown record, then appends a record of the
        // given kind at the end and shows it.
        editor.Add(kind, typed);
        ASSERT_EQ(b.group->records.size(), 2u);
        EXPECT_EQ(U(b.group->records[0].name), "Пётр");
        EXPECT_EQ(oldId, b.group->records[0].id);
        const BookRecord& r = b.group->records[1];
        EXPECT_EQ(r.kind, kind);
        EXPECT_EQ(r.id, idBefore + 1);
        EXPECT_EQ(b.doc.nextId, idBefore + 1);
        EXPECT_EQ(r.created, b.now);
        EXPECT_EQ(r.modified, b.now);
        EXPECT_TRUE(b.doc.IsModified());
        EXPECT_EQ(editor.CurrentIndex(), 1);
        EXPECT_EQ(editor.View().kind, kind);
        if (kind == RecordKind::Note) {
            // A note starts with a subject made from the clock's time, and the focus goes to the
            // information field.
            EXPECT_EQ(U(r.heading), "Добавлено: 06 Марта 2005 г., 14:20:05");
            EXPECT_EQ(editor.View().texts[EditorField::Heading], r.heading);
            EXPECT_EQ(editor.View().focus, EditorField::Info);
        } else {
            // The other kinds start empty, with the focus on the heading.
            EXPECT_TRUE(IsEmptyRecord(r));
            EXPECT_EQ(editor.View().focus, EditorField::Heading);
        }
    }
}

TEST(RecordEditor, OpeningInAddModeAddsAtOnce)
{
    Book b;
    // -1 gives no record. The fourth argument, a kind as int, opens in add mode with that kind.
    RecordEditor editor(b.doc, *b.group, -1, static_cast<int>(RecordKind::Note));
    ASSERT_EQ(b.group->records.size(), 1u);
    EXPECT_FALSE(editor.View().empty);
    EXPECT_EQ(U(editor.View().windowCaption), "Управление записями (заметка)...");
    EXPECT_EQ(U(editor.View().status), "Запись: 1 из 1 (Удаленных записей: 0) Пред. - 0, След. - 0");
    // The subject survives closing at once: the fields of the empty state
    // that came before were never stored into it.
    editor.Close(editor.View().texts);
    EXPECT_EQ(U(b.group->records[0].heading), "Добавлено: 06 Марта 2005 г., 14:20:05");
    EXPECT_TRUE(b.group->records[0].IsLive());
}

TEST(RecordEditor, AddingToAGroupWithOnlyDeletedRecordsLeavesThemAlone)
{
    Book b;
    b.Add(RecordKind::Person, "Удалённый", true);
    RecordEditor editor(b.doc, *b.group);
    ASSERT_TRUE(editor.View().empty);
    // The new record goes after the deleted one, which stays untouched.
    editor.Add(RecordKind::Note, editor.View().texts);
    ASSERT_EQ(b.group->records.size(), 2u);
    EXPECT_EQ(editor.CurrentIndex(), 1);
    EXPECT_EQ(U(b.group->records[0].heading), "Удалённый");
    EXPECT_EQ(U(b.group->records[1].heading), "Добавлено: 06 Марта 2005 г., 14:20:05");
}

TEST(RecordEditor, NothingIsAddedToTheRootOrToAnRtfGroup)
{
    Book b;
    BookGroup* rtf = AddGroup(b.doc, nullptr, "RTF", GroupType::RtfNote);
    for (BookGroup* g : {b.doc.Root(), rtf}) {
        RecordEditor editor(b.doc, *g, -1, static_cast<int>(RecordKind::Person));
        EXPECT_TRUE(g->records.empty());
        EXPECT_TRUE(editor.View().empty);
        editor.Add(RecordKind::Link, editor.View().texts);
        EXPECT_TRUE(g->records.empty());
        // With nothing to select, Close returns 99999, the same value as when the shown record was
        // deleted.
        EXPECT_EQ(editor.Close(editor.View().texts), 99999);
    }
}

// ---- deleting -------------------------------------------------------------------

TEST(RecordEditor, DeletingMovesToTheNextLiveRecordOrTheNewLastOne)
{
    Book b;
    b.Add(RecordKind::Person, "А");
    b.Add(RecordKind::Person, "Б", true);
    b.Add(RecordKind::Person, "В");
    b.Add(RecordKind::Person, "Г");
    Answers answers;
    RecordEditor editor(b.doc, *b.group);
    // false deletes without asking. The record is only marked and stays in the array.
    EXPECT_TRUE(editor.DeleteCurrent(false, answers));
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(b.group->records[0].deleted, 1);
    EXPECT_EQ(editor.CurrentIndex(), 2); // the next live one
    editor.Last(editor.View().texts);
    EXPECT_TRUE(editor.DeleteCurrent(false, answers));
    EXPECT_EQ(editor.CurrentIndex(), 2); // the new last live one
    // Index 2 is position 3, and three of the four records are now deleted.
    EXPECT_EQ(U(editor.View().status), "Запись: 3 из 4 (Удаленных записей: 3) Пред. - 2, След. - 2");
    EXPECT_TRUE(editor.DeleteCurrent(false, answers));
    EXPECT_TRUE(editor.View().empty);
    // With no live record left there is nothing to delete, so false comes back.
    EXPECT_FALSE(editor.DeleteCurrent(false, answers));
    // Closing keeps the deleted records in the array, marked.
    EXPECT_EQ(editor.Close(editor.View().texts), 99999);
    ASSERT_EQ(b.group->records.size(), 4u);
    for (const auto& r : b.group->records)
        EXPECT_EQ(r.deleted, 1);
}

TEST(RecordEditor, DeletingAsksWhenRemNoteIsOn)
{
    for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        Book b;
        b.Add(RecordKind::Person, "А");
        Answers answers;
        answers.answer = answer;
        RecordEditor editor(b.doc, *b.group);
        // Only Yes deletes. No and Cancel both leave the record live and the view on it.
        EXPECT_EQ(editor.DeleteCurrent(true, answers), answer == Answer::Yes);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0], "Удалить запись?");
        EXPECT_EQ(b.group->records[0].deleted, answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(editor.View().empty, answer == Answer::Yes);
    }
}

// ---- closing ----------------------------------------------------------------------

TEST(RecordEditor, ClosingStoresFlagsEmptyRecordsAndNamesTheRecordToSelect)
{
    Book b;
    b.Add(RecordKind::Person, "Андреев");
    // A company with an empty heading and ten empty extra values counts as empty.
    BookRecord& blank = b.Add(RecordKind::Company, "");
    blank.extra = std::string(10, '\n');
    b.Add(RecordKind::Note, "Заметка");
    RecordEditor editor(b.doc, *b.group, 2);
    // Every text of the note emptied in the editor.
    EditorTexts t = editor.View().texts;
    t[EditorField::Heading].clear();
    // Close stores the texts, then marks empty records deleted: here the blank company and the
    // note whose heading was emptied.
    const int32_t selected = editor.Close(t);
    EXPECT_EQ(b.group->records[0].deleted, 0);
    EXPECT_EQ(b.group->records[1].deleted, 1);
    EXPECT_EQ(b.group->records[2].deleted, 1);
    EXPECT_EQ(selected, 99999); // the record shown is gone from the list
    EXPECT_TRUE(b.doc.IsModified());

    Book c;
    const int32_t id = c.Add(RecordKind::Person, "Андреев").id;
    RecordEditor other(c.doc, *c.group);
    // With the shown record still live, Close returns its id.
    EXPECT_EQ(other.Close(other.View().texts), id);
    EXPECT_TRUE(c.doc.IsModified()); // whatever closed the dialog
}

TEST(RecordEditor, ANewRecordTypedIntoKeepsItsTextsWhenTheDialogIsCancelled)
{
    Book b;
    b.Add(RecordKind::Person, "Андреев");
    RecordEditor editor(b.doc, *b.group);
    editor.Add(RecordKind::Person, editor.View().texts);
    EditorTexts t = editor.View().texts;
    t[EditorField::Heading] = Cp("Борисов");
    // The typed heading is stored before the emptiness check, so the new record is not empty and
    // stays live.
    editor.Close(t);
    ASSERT_EQ(b.group->records.size(), 2u);
    EXPECT_EQ(b.group->records[1].deleted, 0);
    EXPECT_EQ(U(b.group->records[1].heading), "Борисов");
}

// ---- the capital letter ----------------------------------------------------------

TEST(RecordEditor, AutomaticCapitalLetter)
{
    struct Case {
        EditorField field;
        RecordKind kind;
        const char* typed;
        bool changed;
        const char* result;
        bool caretAtEnd;
    } const cases[] = {
        {EditorField::Heading, RecordKind::Person, "иванов", true, "Иванов", false},
        {EditorField::Heading, RecordKind::Person, "и", true, "И", true},
        {EditorField::Heading, RecordKind::Note, "ёлка", true, "Ёлка", false},
        {EditorField::Heading, RecordKind::Company, "abc", true, "Abc", false},
        {EditorField::Heading, RecordKind::Link, "Уже", false, "", false},
        {EditorField::Heading, RecordKind::Person, "", false, "", false},
        {EditorField::Heading, RecordKind::Person, "1а", false, "", false},
        {EditorField::Name, RecordKind::Person, "анна", true, "Анна", false},
        {EditorField::Name, RecordKind::Company, "москва", false, "", false},
        {EditorField::MiddleName, RecordKind::Person, "сергеевна", true, "Сергеевна", false},
        {EditorField::Phone, RecordKind::Person, "abc", false, "", false},
        {EditorField::Info, RecordKind::Note, "текст", false, "", false},
    };
    // A lower-case first letter is raised in the heading of a person, note or company and in a
    // person's name and middle name. Texts that are empty or start with a capital or a digit stay
    // as they are, and so do phone and information fields. Only the one-letter case asks for the
    // caret at the end.
    for (const auto& c : cases) {
        // Cp gives the code-page 1251 form of the literal.
        const CapitalResult r = AutoCapital(c.field, c.kind, Cp(c.typed));
        EXPECT_EQ(r.changed, c.changed) << c.typed;
        if (c.changed) {
            EXPECT_EQ(U(r.text), c.result);
            EXPECT_EQ(r.caretAtEnd, c.caretAtEnd) << c.typed;
        }
    }
    // The editor applies the current record's kind.
    Book b;
    b.Add(RecordKind::Company, "x");
    RecordEditor editor(b.doc, *b.group);
    // Capitalize uses the shown record's kind. A company's name field is captioned "Адрес:", and
    // it is not raised.
    EXPECT_FALSE(editor.Capitalize(EditorField::Name, Cp("москва")).changed);
    EXPECT_TRUE(editor.Capitalize(EditorField::Heading, Cp("вектор")).changed);
}

TEST(RecordEditor, NoteSubjectAndMailMessage)
{
    // Day and time are zero-padded here.
    EXPECT_EQ(U(NoteSubject(MakeTime(2005, 3, 6, 14, 20, 5))), "Добавлено: 06 Марта 2005 г., 14:20:05");
    EXPECT_EQ(U(NoteSubject(MakeTime(2026, 12, 31, 0, 0, 9))), "Добавлено: 31 Декабря 2026 г., 00:00:09");
    EXPECT_EQ(U(BadMailAddressText()), "Неверный почтовый адрес: должно быть user@example.com");
}

TEST(RecordEditor, BirthdayTextFollowsTheLocaleOrder)
{
    struct Case {
        const char* pattern;
        DateOrder order;
        char separator;
        const char* text; // 6 March 2005
    };
    // "M/d/yy" still writes a two-digit day and month and a four-digit year. "d. M. yyyy" drops
    // the spaces. "yyyy" has no day or month, so it falls back to day-month-year with '.'.
    const Case cases[] = {
        {"dd.MM.yyyy", DateOrder::DayMonthYear, '.', "06.03.2005"},
        {"M/d/yy", DateOrder::MonthDayYear, '/', "03/06/2005"},
        {"yyyy-MM-dd", DateOrder::YearMonthDay, '-', "2005-03-06"},
        {"d. M. yyyy", DateOrder::DayMonthYear, '.', "06.03.2005"},
        {"yyyy", DateOrder::DayMonthYear, '.', "06.03.2005"}, // incomplete: the default
    };
    for (const Case& c : cases) {
        const DateEntryFormat f = DateEntryFormatFromPattern(c.pattern);
        EXPECT_EQ(f.order, c.order) << c.pattern;
        EXPECT_EQ(f.separator, c.separator) << c.pattern;
        EXPECT_EQ(BirthdayText(6, 3, 2005, f), c.text) << c.pattern;
        int d = 0, m = 0, y = 0;
        ASSERT_TRUE(ParseBirthdayText(c.text, f, d, m, y)) << c.pattern;
        // Packs the parsed date: 6 * 10000 + 3 * 100 + 2005 % 100 = 60305.
        EXPECT_EQ(d * 10000 + m * 100 + y % 100, 60305) << c.pattern;
    }

    // Default-constructed, the format is day-month-year with '.'.
    const DateEntryFormat dmy;
    int d = 7, m = 7, y = 7;
    // Rejected: an empty text, impossible days (31 April, 29 February 2001), a two-digit year, a
    // missing or extra part, mixed separators, letters, day 0, month 13 and an overlong part.
    for (const char* bad : {"", "31.04.2001", "29.02.2001", "1.2.05", "01.02", "01.02.2001.3", "01-02.2001",
                            "aa.bb.cccc", "00.01.2000", "01.13.2000", "12345.1.2000"})
        EXPECT_FALSE(ParseBirthdayText(bad, dmy, d, m, y)) << bad;
    // 7 * 100 + 7 * 10 + 7 = 777: no failed parse wrote to d, m or y.
    EXPECT_EQ(d * 100 + m * 10 + y, 777); // untouched
    // 2004 is a leap year, so 29 February is accepted.
    EXPECT_TRUE(ParseBirthdayText("29.02.2004", dmy, d, m, y));
    // A one-digit day and month are accepted with a four-digit year.
    EXPECT_TRUE(ParseBirthdayText("1.2.1999", dmy, d, m, y));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 2);
}
