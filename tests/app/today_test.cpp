// The today list, the today command, its opening at start and the alarm of
// an open book, with a fixed clock and scripted message boxes.
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/calendar/alarmcheck.h"
#include "app/calendar/todaydialog.h"
#include "app/common/testhooks.h"
#include "app/main/commands.h"
#include "appfixture.h"
#include "base/text.h"
#include "book/bookfile.h"
#include "platform/gui/sound.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane::test {
namespace {

using namespace corvane::app;

// Converts CP1251 message texts to UTF-8 so they can be compared with this file's UTF-8 literals.
std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

// The day and month given replace those of a 1 January 2026 time, while hour and minute are kept.
// The weekday MakeTime computed belongs to 1 January, so it is cleared rather than left stale.
CalendarEntry Entry(int32_t recurrence, int day, int month, int hour, int minute, const char* utf8Name, int type,
                    const char* utf8Description = "")
{
    CalendarEntry e;
    e.time = MakeTime(2026, 1, 1, hour, minute);
    e.time.day = static_cast<uint16_t>(day);
    e.time.month = static_cast<uint16_t>(month);
    e.time.dayOfWeek = 0;
    e.recurrence = recurrence;
    // Names and descriptions are written in UTF-8 here and stored in CP1251 through Cp.
    e.name = Cp(utf8Name);
    e.type = type;
    e.description = Cp(utf8Description);
    return e;
}

// Monday 8 March 2027.
SystemTime Monday(int hour = 8, int minute = 0, int second = 0)
{
    // With no arguments this is 08:00:00, the time the fixtures' clocks start at.
    return MakeTime(2027, 3, 8, hour, minute, second);
}

// A calendar for Monday 8 March 2027: four entries for today, two
// reminders, and entries that show nowhere.
std::unique_ptr<CCorvaneDoc> PlannerDoc()
{
    // The book is prepared with its default groups before the calendar is filled.
    auto doc = std::make_unique<CCorvaneDoc>();
    doc->InitNewBook();
    doc->CreateDefaultGroups();
    doc->SetTitle("plans.cvb");
    CalendarCollection& c = doc->calendar;
    // The index comments matter: TodayRows and ReminderRows return these positions in the
    // calendar.
    c.Append(Entry(RecurDaily, 1, 1, 7, 5, "Зарядка", 8)); // 0
    CalendarEntry weekly = Entry(RecurWeekly, 1, 1, 9, 0, "Планёрка", 2, "Отчёт за неделю");
    weekly.weekday = 0; // Monday: today, so not among the reminders
    weekly.SetReminder(true, 3);
    c.Append(weekly); // 1
    CalendarEntry jubilee = Entry(RecurYearly, 10, 3, 0, 0, "Юбилей", 9);
    jubilee.SetReminder(true, 3);
    // 10 March is two days after 8 March, inside the three-day window, so it is a reminder.
    c.Append(jubilee); // 2: in two days
    c.Append(Entry(RecurOnce, 8, 3, 14, 30, "Врач", 5, "Взять полис\r\nи направление")); // 3
    CalendarEntry rent = Entry(RecurMonthly, 9, 1, 0, 0, "Оплата", 0);
    rent.SetReminder(true, 1);
    // The 9th is one day ahead, exactly its one-day window, so it is listed.
    c.Append(rent); // 4: tomorrow
    CalendarEntry pills = Entry(RecurDaily, 1, 1, 20, 0, "Таблетки", 1);
    pills.SetReminder(true, 7); // daily: never a reminder
    c.Append(pills); // 5
    CalendarEntry gone = Entry(RecurOnce, 8, 3, 10, 0, "Удалено", 1);
    gone.deleted = 1;
    c.Append(gone); // 6
    CalendarEntry diary;
    // A diary entry with a time today appears in neither list.
    diary.type = DiaryEntryType;
    diary.time = Monday(21, 0);
    diary.description = Cp("Дневник");
    c.Append(diary); // 7
    CalendarEntry far = Entry(RecurYearly, 20, 3, 0, 0, "Далеко", 4);
    far.SetReminder(true, 3);
    // 20 March is twelve days ahead, past its three-day window.
    c.Append(far); // 8: out of its window
    CalendarEntry noDays = Entry(RecurYearly, 9, 3, 0, 0, "Без дней", 4);
    noDays.SetReminder(true, 0);
    c.Append(noDays); // 9: switched on, no days: no reminder
    // The book starts unmodified, so tests can check that the list and the alarm leave it that
    // way.
    doc->SetModified(false);
    return doc;
}

class TodayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHooks();
        // Every box is recorded and answered Ok. onMessage lets a test act while a box is open,
        // such as deleting an entry, moving the clock or closing the book.
        Hooks().message = [this](const MessageRequest& r) {
            messages.push_back(r);
            if (onMessage)
                onMessage(r);
            return MsgResult::Ok;
        };
        // Beeps are counted instead of sounded.
        platform::SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        // The frames are destroyed before the hooks and the beep handler are reset, so anything
        // they do on the way out still reaches this fixture.
        frames.clear();
        ResetHooks();
        platform::SetBeepHandler({});
    }
    CCorvaneFrame* Open(std::unique_ptr<CCorvaneDoc> doc)
    {
        // The frame takes the book, the fixture owns the frame, and the returned pointer is valid
        // until frames is cleared.
        frames.push_back(std::make_unique<CCorvaneFrame>(context, std::move(doc)));
        return frames.back().get();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
            out.push_back(U(m.text));
        return out;
    }
    static std::vector<std::string> Row(QTreeWidget* list, int row)
    {
        std::vector<std::string> out;
        // The row must exist; every column's text is read as UTF-8.
        for (int c = 0; c < list->columnCount(); ++c)
            out.push_back(list->topLevelItem(row)->text(c).toStdString());
        return out;
    }

    // clock is declared before installed, so it is built first and destroyed last, outliving the
    // ScopedClock that refers to it.
    FixedClock clock {Monday()};
    ScopedClock installed {clock};
    BookContext context;
    std::vector<MessageRequest> messages;
    std::function<void(const MessageRequest&)> onMessage;
    int beeps = 0;
    // Declared last, frames is destroyed before the context the frames were built with.
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
};

// ---- the today list ---------------------------------------------------------------------

TEST_F(TodayTest, ListsTodaysEntriesAndTheRemindersThatCoverToday)
{
    const auto doc = PlannerDoc();
    CTodayDialog dialog(context, *doc);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Список заданий и напоминаний на сегодня...");

    // Sorted by type at first: "Важно", "Служебное", "Посещение", "День рождения".
    EXPECT_EQ(dialog.SortColumn(), 3);
    // Sorting by type orders the types 1, 2, 5 and 8 as entries 5, 1, 3 and 0. Entries 2, 4, 8 and
    // 9 do not fall on 8 March, 6 is deleted and 7 is a diary entry.
    EXPECT_EQ(dialog.TodayRows(), (std::vector<size_t> {5, 1, 3, 0}));
    EXPECT_EQ(Row(dialog.TodayList(), 1),
              (std::vector<std::string> {"Понедельник, 09:00", "Еженедельно", "Планёрка", "Служебное"}));
    EXPECT_EQ(Row(dialog.TodayList(), 2),
              (std::vector<std::string> {"8 Марта, 14:30", "Произвольно", "Врач", "Посещение"}));
    EXPECT_EQ(dialog.TodayList()->header()->sortIndicatorSection(), 3);
    // The reminders in index order.
    EXPECT_EQ(dialog.ReminderRows(), (std::vector<size_t> {2, 4}));
    EXPECT_EQ(Row(dialog.RemindersList(), 0), (std::vector<std::string> {"10 Марта", "Юбилей"}));
    EXPECT_EQ(Row(dialog.RemindersList(), 1), (std::vector<std::string> {"9 числа", "Оплата"}));
    EXPECT_EQ(dialog.RemindersList()->header()->sectionSize(0), 150);
    EXPECT_EQ(dialog.RemindersList()->header()->sectionSize(1), 320);

    // The first row of each list is selected; the box describes today's.
    EXPECT_EQ(dialog.TodayList()->currentItem(), dialog.TodayList()->topLevelItem(0));
    EXPECT_EQ(dialog.RemindersList()->currentItem(), dialog.RemindersList()->topLevelItem(0));
    // The first row is "Таблетки", which has no description, so the placeholder is shown.
    EXPECT_EQ(dialog.Description()->toPlainText().toStdString(), "(Описание задания отсутствует)");
    dialog.TodayList()->setCurrentItem(dialog.TodayList()->topLevelItem(2));
    // The description's CRLF is shown as a single line break.
    EXPECT_EQ(dialog.Description()->toPlainText().toStdString(), "Взять полис\nи направление");
    dialog.RemindersList()->setCurrentItem(dialog.RemindersList()->topLevelItem(1));
    // Selecting a reminder leaves the box describing the selected today entry.
    EXPECT_EQ(dialog.Description()->toPlainText().toStdString(), "Взять полис\nи направление");
}

TEST_F(TodayTest, HeaderClickSortsByItsColumnAndSelectsTheFirstRowAgain)
{
    const auto doc = PlannerDoc();
    CTodayDialog dialog(context, *doc);
    struct {
        int column;
        std::vector<size_t> rows;
    } const cases[] = {
        {2, {3, 0, 1, 5}}, // by name
        {0, {3, 0, 5, 1}}, // "Произвольно", then the daily ones by time, then weekly
        {1, {3, 0, 5, 1}}, // by recurrence
        {3, {5, 1, 3, 0}},
    };
    for (const auto& c : cases) {
        // Emitting sectionClicked does what a click on that header would.
        dialog.TodayList()->header()->sectionClicked(c.column);
        EXPECT_EQ(dialog.SortColumn(), c.column);
        EXPECT_EQ(dialog.TodayRows(), c.rows) << c.column;
        EXPECT_EQ(dialog.TodayList()->header()->sortIndicatorSection(), c.column);
        EXPECT_EQ(dialog.TodayList()->currentItem(), dialog.TodayList()->topLevelItem(0));
        EXPECT_EQ(dialog.ReminderRows(), (std::vector<size_t> {2, 4}));
    }
    // The last case restores the type order, so row 0 is again the entry without a description.
    EXPECT_EQ(dialog.Description()->toPlainText().toStdString(), "(Описание задания отсутствует)");
}

TEST_F(TodayTest, OpensWithItsSoundAndKeepsTheColumnWidths)
{
    // Preset widths for the date and type columns; the recurrence column has no setting here and
    // is expected at 100.
    context.settings.widthDTToday = 230;
    context.settings.widthTypeToday = 90;
    const auto doc = PlannerDoc();
    {
        CTodayDialog dialog(context, *doc);
        EXPECT_EQ(dialog.Sound().File(), "remind.wav");
        // No sound file beside the test program: the beep in its place.
        EXPECT_EQ(beeps, 1);
        QHeaderView* header = dialog.TodayList()->header();
        EXPECT_EQ(header->sectionSize(0), 230);
        EXPECT_EQ(header->sectionSize(1), 100);
        EXPECT_EQ(header->sectionSize(3), 90);
        // Only the name column is resized, and the dialog is closed by reject, yet the new width
        // is still kept.
        header->resizeSection(2, 175);
        dialog.reject();
    }
    EXPECT_EQ(context.settings.widthDTToday, 230);
    EXPECT_EQ(context.settings.widthEventToday, 175);
    EXPECT_EQ(context.settings.widthTypeToday, 90);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TodayTest, TodayCommandShowsTheListOrSaysThereIsNothing)
{
    int shown = 0;
    std::vector<size_t> todayRows, reminderRows;
    // The hook receives the dialog instead of it running for the user; it records the rows and
    // closes it.
    Hooks().todayDialog = [&](CTodayDialog& dialog) {
        ++shown;
        todayRows = dialog.TodayRows();
        reminderRows = dialog.ReminderRows();
        dialog.accept();
    };
    CCorvaneFrame* f = Open(PlannerDoc());
    EXPECT_TRUE(f->OnCommand(ID_TODAY));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(todayRows.size(), 4u);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(f->Doc()->IsModified());

    // On 1 August nothing is due and no reminder is in range.
    clock.Set(MakeTime(2027, 8, 1, 12, 0));
    for (auto& e : f->Doc()->calendar.entries)
        if (e.recurrence == RecurDaily || e.recurrence == RecurWeekly)
            e.deleted = 1;
    EXPECT_TRUE(f->OnCommand(ID_TODAY));
    EXPECT_EQ(shown, 1);
    // Only this message is shown, because shown is still 1.
    ASSERT_EQ(Texts(), (std::vector<std::string> {"На сегодня заданий и напоминаний нет!"}));
    EXPECT_EQ(messages[0].icon, MsgIcon::Information);

    // Only a reminder in range is reason enough.
    clock.Set(MakeTime(2027, 3, 7, 12, 0)); // Sunday: "Юбилей" on the 10th is three days ahead
    EXPECT_TRUE(f->OnCommand(ID_TODAY));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(todayRows.empty());
    EXPECT_EQ(reminderRows, (std::vector<size_t> {2}));
}

// ---- the alarm --------------------------------------------------------------------------

TEST_F(TodayTest, TreeTimerRingsAndShowsEachDueEntryOnce)
{
    auto doc = PlannerDoc();
    // Coffee shares 9:00 with the Monday meeting, so one tick has two entries due.
    doc->calendar.Append(Entry(RecurDaily, 1, 1, 9, 0, "Кофе", 0, "С молоком")); // 10: with "Планёрка"
    CCorvaneFrame* f = Open(std::move(doc));
    CCorvaneView* tree = f->Tree();
    // The tree's timer runs every 60000 ms; the tests call RunAlarmCheck directly instead of
    // waiting for it.
    EXPECT_TRUE(tree->AlarmTimer().isActive());
    EXPECT_EQ(tree->AlarmTimer().interval(), 60000);

    // At 8:59:30 nothing is due yet.
    clock.Set(Monday(8, 59, 30));
    tree->RunAlarmCheck();
    EXPECT_TRUE(messages.empty());
    clock.Set(Monday(9, 0, 30));
    tree->RunAlarmCheck();
    // Both 9:00 entries ring in calendar order: entry 1 before entry 10.
    ASSERT_EQ(Texts(), (std::vector<std::string> {
                           "Внимание! На 9:00 назначено задание:\n\nСобытие: Планёрка\nОписание: Отчёт за неделю",
                           "Внимание! На 9:00 назначено задание:\n\nСобытие: Кофе\nОписание: С молоком"}));
    EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(tree->Alarm().Sound().File(), "alert.wav");
    // One beep for each box.
    EXPECT_EQ(beeps, 2); // no "alert.wav" beside the test program
    // The same minute again: nothing more.
    tree->RunAlarmCheck();
    EXPECT_EQ(messages.size(), 2u);

    // The computer slept from 9:00 to 15:00: the missed 14:30 comes late,
    // once; the monthly and yearly entries never ring.
    messages.clear();
    // The jump from 9:00 to 15:00 passes 14:30 only; the monthly and yearly entries stay silent.
    clock.Set(Monday(15, 0, 10));
    tree->RunAlarmCheck();
    EXPECT_EQ(Texts(),
              (std::vector<std::string> {
                  "Внимание! На 14:30 назначено задание:\n\nСобытие: Врач\nОписание: Взять полис\nи направление"}));
    EXPECT_FALSE(f->Doc()->IsModified());
}

TEST_F(TodayTest, AnEntryDeletedWhileABoxIsOpenIsNotAnnounced)
{
    auto doc = PlannerDoc();
    doc->calendar.Append(Entry(RecurDaily, 1, 1, 9, 0, "Кофе", 0)); // 10
    CCorvaneFrame* f = Open(std::move(doc));
    // While the first box is open, entry 10 is marked deleted, so when its turn comes it is
    // skipped.
    onMessage = [&](const MessageRequest&) { f->Doc()->calendar.entries[10].deleted = 1; };
    clock.Set(Monday(9, 0, 5));
    f->Tree()->RunAlarmCheck();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(U(messages[0].text).find("Планёрка"), std::string::npos);
}

// The entries of one tick are due in its minute, however long the user
// takes over the first box.
TEST_F(TodayTest, ABoxLeftOpenPastTheMinuteDoesNotSwallowTheNextAlarm)
{
    auto doc = PlannerDoc();
    doc->calendar.Append(Entry(RecurDaily, 1, 1, 9, 0, "Кофе", 0)); // 10
    CCorvaneFrame* f = Open(std::move(doc));
    // The clock moves three minutes while the first box is open.
    onMessage = [&](const MessageRequest&) { clock.Set(Monday(9, 3, 0)); };
    clock.Set(Monday(9, 0, 5));
    f->Tree()->RunAlarmCheck();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(U(messages[1].text).find("Кофе"), std::string::npos);
}

TEST_F(TodayTest, ABookClosedWhileABoxIsOpenEndsTheTick)
{
    auto doc = PlannerDoc();
    doc->calendar.Append(Entry(RecurDaily, 1, 1, 9, 0, "Кофе", 0));
    Open(std::move(doc));
    CCorvaneView* tree = frames[0]->Tree();
    // Clearing frames during the first box destroys the book and its tree, and the check must end
    // there with that one box.
    onMessage = [&](const MessageRequest&) { frames.clear(); };
    clock.Set(Monday(9, 0, 5));
    tree->RunAlarmCheck();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TodayTest, ABookOpenedWithinAMinuteDoesNotRingForIt)
{
    // The book opens at 9:00:20 and is checked at 9:01:20, so the 9:00 entries belong to the
    // minute it opened in and do not ring.
    clock.Set(Monday(9, 0, 20));
    CCorvaneFrame* f = Open(PlannerDoc());
    clock.Set(Monday(9, 1, 20));
    f->Tree()->RunAlarmCheck();
    EXPECT_TRUE(messages.empty());
}

// ---- opening at start -------------------------------------------------------------------

class TodayStartTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Every today list shown at start is counted and closed at once.
        Hooks().todayDialog = [this](CTodayDialog& dialog) {
            ++shown;
            dialog.accept();
        };
    }
    std::string SaveBook(bool withEntries)
    {
        auto doc = PlannerDoc();
        if (!withEntries)
            doc->calendar.entries.clear();
        const std::string path = dir.file(withEntries ? "Планы.cvb" : "Пусто.cvb");
        // Book diagnostics are silenced while saving and restored afterwards. corvane::SaveBook is
        // qualified to reach the free function rather than this member of the same name.
        SetBookDiagnostics([](const std::string&) {});
        EXPECT_TRUE(corvane::SaveBook(*doc, path));
        SetBookDiagnostics({});
        return path;
    }

    // At Monday 08:00, the saved book's entries are due when the application starts.
    FixedClock clock {Monday()};
    ScopedClock installed {clock};
    int shown = 0;
};

TEST_F(TodayStartTest, OpensWhenSomethingIsDue)
{
    ASSERT_TRUE(Start(SaveBook(true)));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TodayStartTest, StaysClosedWithoutAWordWhenNothingIsDue)
{
    ASSERT_TRUE(Start(SaveBook(false)));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TodayStartTest, StaysClosedWhenSwitchedOff)
{
    // StartWithCal 0 keeps the list closed even though entries are due.
    WriteSetting("StartWithCal", 0);
    ASSERT_TRUE(Start(SaveBook(true)));
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace corvane::test
