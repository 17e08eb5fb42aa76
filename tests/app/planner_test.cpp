// The planner and diary windows, run offscreen with scripted answers: the
// calendar question, adding, editing, switching and deleting entries, the
// editors' validation, diary entries by date, and what a save keeps.
#include "appfixture.h"

#include "app/book/bookcontext.h"
#include "app/book/corvaneframe.h"
#include "app/calendar/calendardialog.h"
#include "app/calendar/datetimedialog.h"
#include "app/calendar/eventpage.h"
#include "app/calendar/monthcalendar.h"
#include "app/calendar/taskpage.h"
#include "app/main/commands.h"
#include "base/text.h"
#include "book/bookfile.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace corvane::test {
namespace {

using namespace corvane::app;

// Wraps fromUtf8 so the Cyrillic UTF-8 literals in these tests can be compared with the texts that
// widgets return.
QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Collects one column's text from every top-level row, in display order; child rows are ignored,
// and an empty tree gives an empty vector. It returns std::string rather than QString so that
// gtest can print a mismatch readably.
std::vector<std::string> Column(QTreeWidget* list, int column)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out.push_back(list->topLevelItem(r)->text(column).toStdString());
    return out;
}

// Gives each test a fresh BookContext and replaces every message box and editor dialog with hooks.
// Message boxes take their answers from a queue, and each editor runs the next queued step, so no
// window ever waits for a user.
class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context must exist before any frame, because each frame keeps a reference to it.
        context = std::make_unique<BookContext>();
        ResetHooks();
        // Each message box shown takes the front of `answers`, and its text is recorded in
        // `asked`; the tests read `asked.back()` to see which question or refusal appeared.
        Hooks().message = [this](const MessageRequest& r) { return ScriptedAnswer(r, answers, asked); };
        // Each editor opened runs the next scripted step; none left: cancel.
        Hooks().dateTimeDialog = [this](CCalendarDateTimeDialog& d) { Next(entrySteps, d); };
        // The remind and diary editors use the same queue-and-reject scheme as the date-time
        // editor, each with its own queue.
        Hooks().remindDialog = [this](CCalendarRemindDialog& d) { Next(remindSteps, d); };
        Hooks().dailyDialog = [this](CCalendarDailyDialog& d) { Next(dailySteps, d); };
    }
    // The order here matters. Frames go first because they refer to `*context`. The hooks are
    // reset before the context is destroyed, so no installed lambda that captures `this` outlives
    // the fixture.
    void TearDown() override
    {
        frames.clear();
        ResetHooks();
        context.reset();
    }

    // Pops the front step before running it, so a step sees only the steps still waiting. An empty
    // queue rejects the dialog. For example, the third `page->OnAdd()` in the planner test finds
    // no step and adds nothing.
    template <class Dialog> static void Next(std::deque<std::function<void(Dialog&)>>& steps, Dialog& dialog)
    {
        if (steps.empty()) {
            dialog.reject();
            return;
        }
        // The step is copied out first because pop_front destroys the element it refers to.
        auto step = steps.front();
        steps.pop_front();
        step(dialog);
    }

    // Builds a new book with the default groups and a title. It is marked unmodified last, so the
    // tests' IsModified checks measure only what the windows change.
    std::unique_ptr<CCorvaneDoc> NewDoc(bool withCalendar = true)
    {
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle("book.cvb");
        // A book built with `withCalendar` false makes the planner and diary commands ask their
        // guard question first.
        doc->hasCalendar = withCalendar;
        doc->SetModified(false);
        return doc;
    }

    // The frame takes ownership of the document. `frames` keeps every frame alive until TearDown,
    // so the returned pointer stays valid for the whole test.
    CCorvaneFrame* Open(std::unique_ptr<CCorvaneDoc> doc)
    {
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    // Runs the planner command with `steps` on the window in place of the user.
    void RunPlanner(CCorvaneFrame* f, int command, const std::function<void(CCalendarDialog&)>& steps)
    {
        // The counter is reset for each run, so `shown` counts only the dialogs opened by this one
        // command.
        shown = 0;
        // The hook is installed before the command runs. OnCommand then shows the dialog through
        // the hook, and `steps` runs inside that same call.
        Hooks().calendarDialog = [&](CCalendarDialog& d) {
            ++shown;
            steps(d);
        };
        f->OnCommand(command);
    }

    // Every "now" in these tests comes from this fixed clock. That includes the preset day 10,
    // hour 14, minute 38, and the minute 35 obtained by rounding 38 down to a multiple of 5.
    FixedClock clock {MakeTime(2026, 12, 10, 14, 38)}; // a Thursday
    // Declared after `clock` because members are initialised in declaration order and this one
    // refers to it.
    ScopedClock useClock {clock};
    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    std::deque<MsgResult> answers;
    std::vector<std::string> asked;
    std::deque<std::function<void(CCalendarDateTimeDialog&)>> entrySteps;
    std::deque<std::function<void(CCalendarRemindDialog&)>> remindSteps;
    std::deque<std::function<void(CCalendarDailyDialog&)>> dailySteps;
    int shown = 0;
    TempDir dir;
};

// The start of the question asked when a book has no calendar. The test checks it with `rfind(...,
// 0) == 0`, which is a starts-with comparison.
const char* const kGuardStart = "Внимание! Документ не содержит календаря";

// Cancel leaves the book without a calendar and unmodified. Ok adds the calendar, marks the book
// modified and opens the window. After that no question is asked, and the flag survives a save.
TEST_F(PlannerTest, BookWithoutCalendarAsksFirstAndKeepsTheAnswer)
{
    CCorvaneFrame* f = Open(NewDoc(false));
    CCorvaneDoc& doc = *f->Doc();
    // Both commands stay enabled without a calendar, so that choosing one can lead to the
    // question.
    EXPECT_TRUE(f->CommandEnabled(ID_CALENDAR));
    EXPECT_TRUE(f->CommandEnabled(ID_DIARY));

    answers = {MsgResult::Cancel};
    // With Cancel answered, the planner dialog is never shown and `steps` does not run.
    RunPlanner(f, ID_CALENDAR, [](CCalendarDialog&) {});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind(kGuardStart, 0), 0u) << asked[0];
    EXPECT_NE(asked[0].find("2.Х.Х"), std::string::npos);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(doc.hasCalendar);
    EXPECT_FALSE(doc.IsModified());

    answers = {MsgResult::Ok};
    // After Ok, the diary command opens the dialog in diary mode, with one tab and no task page.
    RunPlanner(f, ID_DIARY, [](CCalendarDialog& d) {
        EXPECT_TRUE(d.DiaryMode());
        EXPECT_EQ(d.Tabs()->count(), 1);
        EXPECT_EQ(d.Tabs()->tabText(0), Q("Ежедневник"));
        EXPECT_EQ(d.TaskPage(), nullptr);
        d.reject();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(doc.hasCalendar);
    EXPECT_TRUE(doc.IsModified());

    // Asked only while the book has no calendar; saved with its block.
    asked.clear();
    RunPlanner(f, ID_CALENDAR, [](CCalendarDialog& d) { d.reject(); });
    EXPECT_TRUE(asked.empty());
    const std::string path = dir.file("old.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc reopened;
    ASSERT_TRUE(LoadBook(path, reopened));
    EXPECT_TRUE(reopened.hasCalendar);
}

TEST_F(PlannerTest, AddEditSwitchAndDeletePlannerEntriesThenSaveAndReopen)
{
    CCorvaneFrame* f = Open(NewDoc());
    CCorvaneDoc& doc = *f->Doc();
    context->settings.remEvent = 1;

    // The dialog is rejected at the end of this step, yet every change made here stays in the
    // document, as the checks after it show.
    RunPlanner(f, ID_CALENDAR, [&](CCalendarDialog& d) {
        EXPECT_EQ(d.windowTitle(), Q("Управление заданиями..."));
        ASSERT_EQ(d.Tabs()->count(), 2);
        EXPECT_EQ(d.Tabs()->tabText(0), Q("Планировщик"));
        CCalendarTaskPage* page = d.TaskPage();
        QTreeWidget* list = page->List();
        EXPECT_EQ(list->topLevelItemCount(), 0);
        // With no entries there is no selection, so every button that acts on a selected entry
        // starts disabled.
        EXPECT_FALSE(page->EditButton()->isEnabled());
        EXPECT_FALSE(page->DeleteButton()->isEnabled());
        EXPECT_FALSE(page->ReminderBox()->isEnabled());
        EXPECT_FALSE(page->SetupButton()->isEnabled());

        // An empty name is refused and the editor stays open; then a weekly
        // meeting on Friday 09:30.
        entrySteps.push_back([&](CCalendarDateTimeDialog& e) {
            EXPECT_EQ(e.windowTitle(), Q("Установка даты-времени..."));
            EXPECT_EQ(e.NameField()->text(), Q("Новое задание"));
            // Accepting with an empty name shows the refusal and leaves the dialog unfinished;
            // `result()` therefore still reads Rejected until the name is valid.
            e.NameField()->clear();
            e.accept();
            EXPECT_EQ(e.result(), QDialog::Rejected);
            EXPECT_EQ(asked.back(), "Введите название задания!");
            e.NameField()->setText(Q("Планёрка"));
            e.RecurrenceButton(RecurWeekly)->click();
            EXPECT_TRUE(e.WeekdayList()->isEnabled());
            EXPECT_FALSE(e.DayList()->isEnabled());
            // Weekday index 4 is stored as weekday 4 and shown as the Friday label. Hour index 9
            // gives hour 9. Minute index 6 gives 30, because the minute list steps by 5: 6 × 5 =
            // 30. Together these make "09:30".
            e.WeekdayList()->setCurrentIndex(4);
            e.HourList()->setCurrentIndex(9);
            e.MinuteList()->setCurrentIndex(6);
            // Type index 2 is stored as type 2. Its label appears in column 3 of the list and
            // decides the entry's place when the list is sorted by type.
            e.TypeList()->setCurrentIndex(2);
            // The description is written with a bare `\n` here; it is stored with `\r\n` in the
            // document, as checked further down.
            e.DescriptionField()->setPlainText(Q("зал 1\nвторой этаж"));
            e.accept();
        });
        page->OnAdd();
        // A birthday from the editor: the type makes it yearly.
        entrySteps.push_back([&](CCalendarDateTimeDialog& e) {
            e.NameField()->setText(Q("Юбилей"));
            // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
            // run the editor's type handler. That handler forces yearly recurrence and disables
            // the hour list.
            e.TypeList()->setCurrentIndex(kAnniversaryType);
            emit e.TypeList()->activated(kAnniversaryType);
            EXPECT_TRUE(e.RecurrenceButton(RecurYearly)->isChecked());
            EXPECT_FALSE(e.HourList()->isEnabled());
            // Both lists start at 1, so index 2 is day 3 and month 3. The row therefore shows day
            // 3 with the March label.
            e.DayList()->setCurrentIndex(2);
            e.MonthList()->setCurrentIndex(2);
            e.accept();
        });
        page->OnAdd();
        // A cancelled editor adds nothing.
        page->OnAdd();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // Sorted by type: the anniversary (9) after the meeting (2).
        EXPECT_EQ(Column(list, 0), (std::vector<std::string> {"Пятница, 09:30", "3 Марта"}));
        EXPECT_EQ(Column(list, 1), (std::vector<std::string> {"Еженедельно", "Ежегодно"}));
        EXPECT_EQ(Column(list, 3), (std::vector<std::string> {"Служебное", "Годовщина"}));
        EXPECT_EQ(list->currentItem()->text(2), Q("Юбилей")); // the new entry is selected

        // Sorting by name.
        page->SortBy(ColumnName);
        EXPECT_EQ(Column(list, 2), (std::vector<std::string> {"Планёрка", "Юбилей"}));

        // "Вкл." on asks the days; "9" is refused, then 3 days.
        page->SelectEntry(0);
        EXPECT_TRUE(page->ReminderBox()->isEnabled());
        EXPECT_FALSE(page->SetupButton()->isEnabled());
        remindSteps.push_back([&](CCalendarRemindDialog& r) {
            // A reminder that was never set offers 7 days. Values outside 1 to 7 are refused, and
            // the dialog stays open.
            EXPECT_EQ(r.DaysField()->text(), Q("7")); // never set: a week
            r.DaysField()->setText(QStringLiteral("9"));
            r.accept();
            EXPECT_EQ(r.result(), QDialog::Rejected);
            EXPECT_EQ(asked.back(), "Введите целое число от 1 до 7.");
            r.DaysField()->setText(QStringLiteral("3"));
            r.accept();
        });
        page->ReminderBox()->click();
        // The reminder packs an on flag in its low byte and the day count above it: 1 + 3 × 256 =
        // 769.
        EXPECT_EQ(doc.calendar.entries[0].reminder, 1u + 3 * 256);
        EXPECT_TRUE(page->SetupButton()->isEnabled());
        // Off keeps the days; on again with the remind dialog cancelled
        // leaves it on with the same days.
        page->ReminderBox()->click();
        EXPECT_EQ(doc.calendar.entries[0].reminder, 3u * 256);
        page->ReminderBox()->click();
        EXPECT_EQ(doc.calendar.entries[0].reminder, 1u + 3 * 256);

        // Editing the meeting: daily now, which has no reminder controls.
        entrySteps.push_back([&](CCalendarDateTimeDialog& e) {
            EXPECT_EQ(e.NameField()->text(), Q("Планёрка"));
            EXPECT_EQ(e.DescriptionField()->toPlainText(), Q("зал 1\nвторой этаж"));
            EXPECT_TRUE(e.ReminderBox()->isChecked());
            e.RecurrenceButton(RecurDaily)->click();
            EXPECT_FALSE(e.ReminderBox()->isEnabled());
            EXPECT_FALSE(e.SetupButton()->isEnabled());
            e.accept();
        });
        page->SelectEntry(0);
        page->OnEdit();
        EXPECT_EQ(*page->SelectedEntry(), 0u);
        EXPECT_FALSE(page->ReminderBox()->isEnabled());
        EXPECT_FALSE(page->SetupButton()->isEnabled());
        // A daily entry lists only its time, with no weekday or date.
        EXPECT_EQ(list->currentItem()->text(0), Q("09:30"));

        // Deleting asks while "RemEvent" is on; Cancel keeps the entry.
        page->SelectEntry(1);
        answers = {MsgResult::Cancel};
        page->OnDelete();
        EXPECT_EQ(asked.back(), "Удалить запись из планировщика?");
        EXPECT_EQ(list->topLevelItemCount(), 2);
        answers = {MsgResult::Ok};
        // Deleting the last row moves the selection to the row before it, which is index 0 here.
        page->OnDelete(); // the last row: the one before it is selected
        EXPECT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(*page->SelectedEntry(), 0u);
        d.reject(); // "Отмена" keeps every change
    });
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.calendar.entries.size(), 2u);
    // A deleted entry stays in `entries` with its flag set. The save drops it, which is why the
    // reopened book has one entry.
    EXPECT_TRUE(doc.calendar.entries[1].deleted);

    const CalendarEntry& meeting = doc.calendar.entries[0];
    EXPECT_EQ(U(meeting.name), "Планёрка");
    EXPECT_EQ(U(meeting.description), "зал 1\r\nвторой этаж");
    EXPECT_EQ(meeting.recurrence, RecurDaily);
    EXPECT_EQ(meeting.time.year, 2026);
    EXPECT_EQ(meeting.time.hour, 9);
    EXPECT_EQ(meeting.time.minute, 30);
    // The weekday is kept at 4 even though daily recurrence ignores it; only the recurrence
    // changed.
    EXPECT_EQ(meeting.weekday, 4);
    EXPECT_EQ(meeting.type, 2);

    const std::string path = dir.file("planner.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc reopened;
    ASSERT_TRUE(LoadBook(path, reopened));
    ASSERT_EQ(reopened.calendar.entries.size(), 1u);
    // The whole entry must compare equal after the round trip, including the `\r\n` description
    // and the reminder value.
    EXPECT_EQ(reopened.calendar.entries[0], meeting);
}

TEST_F(PlannerTest, FiltersAndDaysPickedInTheCalendar)
{
    auto docPtr = NewDoc();
    // One entry is reused for two appends. With the clock on day 10, the day filter below lists
    // only the entry on day 11, not the one on day 10.
    CalendarEntry monthly;
    monthly.name = Cp("Счета");
    monthly.recurrence = RecurMonthly;
    monthly.time.day = 11; // tomorrow's day
    docPtr->calendar.Append(monthly);
    monthly.name = Cp("Сегодня");
    monthly.time.day = 10;
    docPtr->calendar.Append(monthly);
    CCorvaneFrame* f = Open(std::move(docPtr));
    CCorvaneDoc& doc = *f->Doc();

    RunPlanner(f, ID_CALENDAR, [&](CCalendarDialog& d) {
        CCalendarTaskPage* page = d.TaskPage();
        EXPECT_TRUE(d.Action(ID_FILTER_ALL)->isChecked());
        EXPECT_EQ(page->List()->topLevelItemCount(), 2);
        // The filter actions are exclusive: checking the day filter unchecks the all filter.
        d.Action(ID_FILTER_DAY)->trigger();
        EXPECT_TRUE(d.Action(ID_FILTER_DAY)->isChecked());
        EXPECT_FALSE(d.Action(ID_FILTER_ALL)->isChecked());
        EXPECT_EQ(Column(page->List(), 2), std::vector<std::string> {"Счета"});

        // A day picked on the planner tab: a new entry on that day (Sunday
        // 20 December) at the current time rounded down to 5 minutes. It
        // falls outside the day filter: added, not listed.
        entrySteps.push_back([&](CCalendarDateTimeDialog& e) {
            EXPECT_EQ(e.DayList()->currentText(), QStringLiteral("20"));
            EXPECT_EQ(e.MonthList()->currentText(), Q("Декабря"));
            EXPECT_EQ(e.WeekdayList()->currentText(), Q("Воскресенье"));
            EXPECT_EQ(e.HourList()->currentText(), QStringLiteral("14"));
            EXPECT_EQ(e.MinuteList()->currentText(), QStringLiteral("35"));
            e.accept();
        });
        d.DayPicked(QDate(2026, 12, 20));
        // The entry is added to the document, but the day filter still lists only one row.
        EXPECT_EQ(doc.calendar.entries.size(), 3u);
        EXPECT_EQ(page->List()->topLevelItemCount(), 1);

        // On the diary tab the picked day makes a diary entry.
        d.Tabs()->setCurrentIndex(1);
        dailySteps.push_back([&](CCalendarDailyDialog& e) {
            // The picked day is combined with the clock's time, and the text shows both.
            EXPECT_EQ(e.DateField()->text(), Q("24 Декабря 2026 г., 14:38"));
            e.TextField()->setPlainText(Q("Сочельник"));
            e.accept();
        });
        d.DayPicked(QDate(2026, 12, 24));
        EXPECT_EQ(Column(d.EventPage()->List(), 1), std::vector<std::string> {"Сочельник"});
        EXPECT_EQ(Column(d.TaskPage()->List(), 2), std::vector<std::string> {"Счета"});
        d.accept();
    });
    // Diary entries share `calendar.entries` with planner entries; the `type` field is what tells
    // them apart.
    ASSERT_EQ(doc.calendar.entries.size(), 4u);
    EXPECT_EQ(doc.calendar.entries[3].type, DiaryEntryType);
    EXPECT_EQ(doc.calendar.entries[3].time, MakeTime(2026, 12, 24, 14, 38));
}

TEST_F(PlannerTest, DiaryEntriesByDateNewestFirstAndDeletedWithoutAQuestion)
{
    CCorvaneFrame* f = Open(NewDoc());
    CCorvaneDoc& doc = *f->Doc();
    // With remEvent at 0, deleting asks nothing.
    context->settings.remEvent = 0;

    RunPlanner(f, ID_DIARY, [&](CCalendarDialog& d) {
        CCalendarEventPage* page = d.EventPage();
        QTreeWidget* list = page->List();
        EXPECT_FALSE(page->EditButton()->isEnabled());
        // Added now, then the date moved back through the drop-down month.
        dailySteps.push_back([&](CCalendarDailyDialog& e) {
            EXPECT_EQ(e.windowTitle(), Q("Запись в ежедневнике..."));
            EXPECT_EQ(e.DateField()->text(), Q("10 Декабря 2026 г., 14:38"));
            EXPECT_TRUE(e.DateField()->isReadOnly());
            EXPECT_EQ(e.PickButton()->toolTip(), Q("Выбрать дату"));
            e.OpenPopup();
            ASSERT_NE(e.Popup(), nullptr);
            EXPECT_EQ(e.Popup()->Month()->selectedDate(), QDate(2026, 12, 10));
            e.Popup()->Pick(QDate(2026, 11, 3));
            // Pending events are processed so that the popup's pick reaches the date field before
            // the field is read.
            ProcessEvents();
            EXPECT_EQ(e.DateField()->text(), Q("3 Ноября 2026 г."));
            e.TextField()->setPlainText(Q("Первая строка\nвторая"));
            e.accept();
        });
        page->OnAdd();
        // An empty text is accepted too.
        dailySteps.push_back([&](CCalendarDailyDialog& e) { e.accept(); });
        page->OnAdd();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // A text that begins with a line break is shown whole, on one line.
        const size_t early = doc.calendar.Append(NewDiaryEntry(MakeTime(2020, 1, 1), Cp("\r\nпосле переноса\r\nещё")));
        page->Fill();
        // A text that begins with a line break has that break skipped, and its remaining breaks
        // are shown as spaces, so the whole text appears on one line.
        EXPECT_EQ(list->topLevelItem(2)->text(1), Q("после переноса ещё"));
        doc.calendar.entries[early].deleted = 1;
        page->Fill();
        // The date picked from the popup kept the entry's time of day, 14:38, even though the
        // field showed the date alone.
        EXPECT_EQ(Column(list, 0), (std::vector<std::string> {"10 Декабря 2026 г., 14:38", "3 Ноября 2026 г., 14:38"}));
        // A text with a non-empty first line shows only that line followed by "...".
        EXPECT_EQ(Column(list, 1), (std::vector<std::string> {"", "Первая строка..."}));

        // Editing keeps the entry selected and shows its date without time.
        page->List()->setCurrentItem(list->topLevelItem(1));
        list->topLevelItem(1)->setSelected(true);
        dailySteps.push_back([&](CCalendarDailyDialog& e) {
            EXPECT_EQ(e.DateField()->text(), Q("3 Ноября 2026 г."));
            EXPECT_EQ(e.TextField()->toPlainText(), Q("Первая строка\nвторая"));
            e.TextField()->setPlainText(Q("Исправлено"));
            e.accept();
        });
        page->OnEdit();
        EXPECT_EQ(list->currentItem()->text(1), Q("Исправлено"));

        asked.clear();
        page->OnDelete();
        EXPECT_TRUE(asked.empty()); // "RemEvent" off
        EXPECT_EQ(list->topLevelItemCount(), 1);
        // The remaining row stays selected, so the edit button remains enabled.
        EXPECT_TRUE(page->EditButton()->isEnabled());
        d.accept();
    });
    EXPECT_TRUE(doc.IsModified());
    // Of three entries (two added, one appended), one was flagged by hand and one by OnDelete,
    // which leaves one live entry. The save keeps only that one, the entry dated at the clock's
    // "now".
    EXPECT_EQ(doc.calendar.LiveCount(), 1u);

    const std::string path = dir.file("diary.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc reopened;
    ASSERT_TRUE(LoadBook(path, reopened));
    ASSERT_EQ(reopened.calendar.entries.size(), 1u);
    EXPECT_EQ(reopened.calendar.entries[0].type, DiaryEntryType);
    EXPECT_EQ(reopened.calendar.entries[0].time, MakeTime(2026, 12, 10, 14, 38));
}

// Rejecting the dialog after only resizing columns and changing the filter leaves the book
// unmodified, but the column widths are still written back to the settings.
TEST_F(PlannerTest, LookingWithoutChangingLeavesTheBookUnmodifiedAndKeepsColumnWidths)
{
    CCorvaneFrame* f = Open(NewDoc());
    // This setting gives the width of column 2 in the task list when the dialog opens.
    context->settings.widthEventTask = 222;
    RunPlanner(f, ID_CALENDAR, [&](CCalendarDialog& d) {
        QTreeWidget* list = d.TaskPage()->List();
        EXPECT_EQ(list->columnWidth(2), 222);
        list->setColumnWidth(0, 180);
        d.EventPage()->List()->setColumnWidth(1, 333);
        d.TaskPage()->SetFilter(kFilterWeek);
        d.reject();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(f->Doc()->IsModified());
    // The two widths land in different setting fields: task column 0 goes to widthDTCalTask and
    // event column 1 goes to widthTextEvent.
    EXPECT_EQ(context->settings.widthDTCalTask, 180);
    EXPECT_EQ(context->settings.widthTextEvent, 333);
}

TEST_F(PlannerTest, MonthCalendarHighlightRowsAndYear)
{
    CalendarCollection calendar;
    // The dialog is built directly over an empty collection, with no frame and no book.
    CCalendarDialog d(calendar, context->settings, false);
    CMonthCalendar* months = d.Calendar();
    d.show();
    d.resize(900, 300);
    EXPECT_EQ(months->Rows(), 2);
    // Three more month heights give room for more rows of months than the two that fit at height
    // 300.
    d.resize(900, 300 + 3 * months->MonthHeight());
    EXPECT_GT(months->Rows(), 2);
    // Consecutive months, the selection on today.
    EXPECT_EQ(months->Month(0)->monthShown(), 12);
    EXPECT_EQ(months->Month(1)->monthShown(), 1);
    EXPECT_EQ(months->Month(1)->yearShown(), 2027);
    EXPECT_EQ(months->SelectedDate(), QDate(2026, 12, 10));
    // Paging the second month moves the first along.
    months->Month(1)->setCurrentPage(2027, 5);
    EXPECT_EQ(months->Month(0)->monthShown(), 4);

    const QCalendarWidget* m = months->Month(0);
    // The text format is looked up per date, whatever page is shown. In month 12, days 3 and 18
    // are bold, while their neighbours 2 and 19 are not.
    EXPECT_EQ(m->dateTextFormat(QDate(2026, 12, 3)).fontWeight(), QFont::Bold);
    EXPECT_EQ(m->dateTextFormat(QDate(2026, 12, 18)).fontWeight(), QFont::Bold);
    EXPECT_NE(m->dateTextFormat(QDate(2026, 12, 2)).fontWeight(), QFont::Bold);
    EXPECT_NE(m->dateTextFormat(QDate(2026, 12, 19)).fontWeight(), QFont::Bold);

    // The year button shows the chosen year at the selected date's month, 12, rather than the
    // April paged to above.
    d.YearField()->setValue(1999);
    d.YearButton()->click();
    EXPECT_EQ(months->Month(0)->yearShown(), 1999);
    EXPECT_EQ(months->Month(0)->monthShown(), 12);

    // Without a today command the button is off; with one it runs it.
    int todayRuns = 0;
    // The today action stays disabled until a command is set, and triggering it then runs that
    // command once.
    EXPECT_FALSE(d.Action(ID_CALENDAR_TODAY)->isEnabled());
    d.SetTodayCommand([&] { ++todayRuns; });
    d.Action(ID_CALENDAR_TODAY)->trigger();
    EXPECT_EQ(todayRuns, 1);
}

TEST_F(PlannerTest, BirthdayTaskIsAddedToTheBookOfTheWindow)
{
    CCorvaneFrame* f = Open(NewDoc(false));
    CCorvaneDoc& doc = *f->Doc();

    // Cancelled: nothing.
    EXPECT_FALSE(AddBirthdayTask(doc, f, 29, 2));
    EXPECT_TRUE(doc.calendar.entries.empty());
    EXPECT_FALSE(doc.IsModified());

    entrySteps.push_back([&](CCalendarDateTimeDialog& e) {
        EXPECT_EQ(e.DayList()->currentText(), QStringLiteral("29"));
        EXPECT_EQ(e.MonthList()->currentText(), Q("Февраля"));
        // The editor opens preset to the birthday type and yearly recurrence, with the given day
        // and month.
        EXPECT_EQ(e.TypeList()->currentText(), Q("День рождения"));
        EXPECT_TRUE(e.RecurrenceButton(RecurYearly)->isChecked());
        e.NameField()->setText(Q("День рождения Анны"));
        e.accept();
    });
    EXPECT_TRUE(AddBirthdayTask(doc, f, 29, 2));
    ASSERT_EQ(doc.calendar.entries.size(), 1u);
    const CalendarEntry& e = doc.calendar.entries[0];
    EXPECT_EQ(U(e.name), "День рождения Анны");
    // The stored year is 2004, a leap year, in which day 29 of month 2 is a valid date. The
    // birthday type is stored as 8.
    EXPECT_EQ(e.time.year, 2004);
    EXPECT_EQ(e.time.month, 2);
    EXPECT_EQ(e.time.day, 29);
    EXPECT_EQ(e.type, 8);
    EXPECT_EQ(e.recurrence, RecurYearly);
    EXPECT_TRUE(doc.IsModified());
    // Adding the task also gives the book its calendar, even though it was created without one,
    // and without a guard question being answered.
    EXPECT_TRUE(doc.hasCalendar);
}

} // namespace
} // namespace corvane::test
