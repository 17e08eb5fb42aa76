// The rules of the planner and diary windows.
#include "base/text.h"
#include "calendar/daterules.h"
#include "calendar/planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace corvane;

namespace {

// Lets expectations be written as UTF-8 literals when the code under test returns code page 1251.
std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

// The name is converted with Cp into the stored encoding. Weekday defaults to 0, unlike Planner in
// the date rules test.
CalendarEntry Entry(int32_t recurrence, int day, int month, const char* utf8Name = "x", int type = 0, int weekday = 0)
{
    CalendarEntry e;
    e.time.year = 2026;
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.recurrence = recurrence;
    e.name = Cp(utf8Name);
    e.type = type;
    e.weekday = weekday;
    return e;
}

// Keeps the order of rows, so sorting and filtering can be checked by name.
std::vector<std::string> Names(const CalendarCollection& c, const std::vector<size_t>& rows)
{
    std::vector<std::string> out;
    for (size_t i : rows)
        out.push_back(U(c.entries[i].name));
    return out;
}

// ---- the planner list ------------------------------------------------------------

TEST(PlannerList, FilterFollowsTheWindowRuleAndSkipsDiaryAndDeletedEntries)
{
    // Thursday 10 December 2026 (weekday number 3).
    const SystemTime now = MakeTime(2026, 12, 10, 12, 0);
    // Every planner entry has type 0, so sorting by type keeps index order.
    CalendarCollection c;
    c.Append(Entry(RecurMonthly, 10, 1, "месяц сегодня"));
    c.Append(Entry(RecurMonthly, 11, 1, "месяц завтра"));
    c.Append(Entry(RecurWeekly, 1, 1, "неделя сегодня", 0, 3));
    c.Append(Entry(RecurWeekly, 1, 1, "неделя завтра", 0, 4));
    c.Append(Entry(RecurWeekly, 1, 1, "неделя через 2", 0, 5));
    c.Append(Entry(RecurOnce, 15, 12, "через 5"));
    c.Append(Entry(RecurYearly, 17, 12, "через 7"));
    c.Append(Entry(RecurYearly, 5, 1, "через 26"));
    c.Append(Entry(RecurDaily, 1, 1, "каждый день"));
    CalendarEntry gone = Entry(RecurDaily, 1, 1, "удалена");
    gone.deleted = 1;
    c.Append(gone);
    c.Append(NewDiaryEntry(now, Cp("дневник")));

    struct Case {
        int filter;
        std::vector<std::string> names; // in index order (all of type 0)
    };
    // The day filter keeps the weekly entry for today but drops the monthly one, because the
    // monthly window starts tomorrow. The month filter reaches 10 January, which brings the
    // monthly 10th back, and 5 January at 26 days ahead. Neither filter ever shows the deleted or
    // the diary entry.
    const Case cases[] = {
        {kFilterDay, {"месяц завтра", "неделя сегодня", "неделя завтра", "каждый день"}},
        {kFilterWorkWeek,
         {"месяц завтра", "неделя сегодня", "неделя завтра", "неделя через 2", "через 5", "каждый день"}},
        {kFilterWeek,
         {"месяц завтра", "неделя сегодня", "неделя завтра", "неделя через 2", "через 5", "через 7", "каждый день"}},
        {kFilterMonth,
         {"месяц сегодня", "месяц завтра", "неделя сегодня", "неделя завтра", "неделя через 2", "через 5", "через 7",
          "через 26", "каждый день"}},
        {kFilterAll,
         {"месяц сегодня", "месяц завтра", "неделя сегодня", "неделя завтра", "неделя через 2", "через 5", "через 7",
          "через 26", "каждый день"}},
    };
    // Rows are entry indices, turned into names for comparison.
    for (const Case& tc : cases)
        EXPECT_EQ(Names(c, PlannerRows(c, tc.filter, ColumnType, now)), tc.names) << "filter " << tc.filter;
}

// Among equal keys the original index order is kept, as with a stable sort.
TEST(PlannerList, SortsByEachColumnAndKeepsIndexOrderAmongEquals)
{
    CalendarCollection c;
    CalendarEntry a = Entry(RecurOnce, 20, 3, "бета", 3);
    a.time.hour = 9;
    CalendarEntry b = Entry(RecurDaily, 1, 1, "Альфа", 1);
    b.time.hour = 7;
    CalendarEntry d = Entry(RecurOnce, 5, 3, "альфа2", 3);
    d.time.hour = 23;
    CalendarEntry e = Entry(RecurYearly, 1, 2, "ВЕГА", 0);
    CalendarEntry f = Entry(RecurDaily, 1, 1, "гамма", 1);
    f.time.hour = 6;
    for (const auto& x : {a, b, d, e, f})
        c.Append(x);
    const SystemTime now = MakeTime(2026, 1, 1);
    using V = std::vector<std::string>;
    // Date: the kinds stay together (once, daily, yearly), by time within.
    EXPECT_EQ(Names(c, PlannerRows(c, kFilterAll, ColumnDate, now)), (V {"альфа2", "бета", "гамма", "Альфа", "ВЕГА"}));
    // Only the kind is compared: both once entries, then both daily ones, each pair in index
    // order.
    EXPECT_EQ(Names(c, PlannerRows(c, kFilterAll, ColumnRecurrence, now)),
              (V {"бета", "альфа2", "Альфа", "гамма", "ВЕГА"}));
    // Name: Cyrillic without regard to case.
    EXPECT_EQ(Names(c, PlannerRows(c, kFilterAll, ColumnName, now)), (V {"Альфа", "альфа2", "бета", "ВЕГА", "гамма"}));
    // Ascending type: type 0, then the two of type 1 and the two of type 3, each in index order.
    EXPECT_EQ(Names(c, PlannerRows(c, kFilterAll, ColumnType, now)), (V {"ВЕГА", "Альфа", "гамма", "бета", "альфа2"}));
}

TEST(PlannerList, DateOrderIsTheSameWhateverTheOrderOfTheEntries)
{
    // Entries of different kinds are never "equal" to both an earlier and a
    // later entry of one kind, so the order does not depend on the input.
    std::vector<CalendarEntry> entries;
    // Recurrence i % 5 takes five values, and dates and hours are spread so that kinds mix and
    // some keys repeat.
    for (int i = 0; i < 40; ++i) {
        CalendarEntry e = Entry(i % 5, 1 + (i * 7) % 28, 1 + (i * 5) % 12);
        e.time.hour = static_cast<uint16_t>((i * 11) % 24);
        e.name = std::to_string(i);
        entries.push_back(e);
    }
    std::vector<std::string> first;
    // A fixed seed of 7 makes the 20 shuffles the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(entries.begin(), entries.end(), random);
        CalendarCollection c;
        for (const auto& e : entries)
            c.Append(e);
        std::vector<size_t> rows = PlannerRows(c, kFilterAll, ColumnDate, MakeTime(2026, 1, 1));
        // Indices change with every shuffle, so each row is compared by its sort key. Entries with
        // equal keys may swap places without changing this string.
        std::vector<std::string> order;
        for (size_t i : rows)
            order.push_back(std::to_string(c.entries[i].recurrence) + "/" + std::to_string(c.entries[i].time.month)
                            + "/" + std::to_string(c.entries[i].time.day) + "/"
                            + std::to_string(c.entries[i].time.hour));
        // Neighbours must never be in descending order under the same comparison the sort uses.
        for (size_t k = 1; k < rows.size(); ++k)
            EXPECT_LE(ComparePlannerEntries(c.entries[rows[k - 1]], c.entries[rows[k]], ColumnDate), 0);
        if (round == 0)
            first = order;
        else
            EXPECT_EQ(order, first);
    }
}

TEST(PlannerList, RowToSelectAfterADeletion)
{
    // Entry indices in display order; the second argument is the position of the deleted row and
    // the result is the entry index to select.
    const std::vector<size_t> rows = {7, 3, 9, 4};
    EXPECT_EQ(SelectionAfterDelete(rows, 0), 3u); // the first: the second row
    EXPECT_EQ(SelectionAfterDelete(rows, 1), 9u); // a middle one: the next
    EXPECT_EQ(SelectionAfterDelete(rows, 3), 9u); // the last: the one before
    EXPECT_EQ(SelectionAfterDelete({5}, 0), std::nullopt); // the only one: none
    // A position past the end selects nothing.
    EXPECT_EQ(SelectionAfterDelete(rows, 4), std::nullopt);
}

// ---- reminders -------------------------------------------------------------------

TEST(PlannerReminder, ControlsFollowTheSelectedEntry)
{
    CalendarEntry once = Entry(RecurOnce, 1, 1);
    CalendarEntry onceOn = once;
    onceOn.SetReminder(true, 3);
    CalendarEntry daily = Entry(RecurDaily, 1, 1);
    daily.SetReminder(true, 3);
    // With no selected entry all three controls are off. The three flags differ by recurrence and
    // by the reminder switch: a daily entry with a reminder gives {false, true, false}.
    EXPECT_EQ(ReminderControlsFor(nullptr), (ReminderControls {false, false, false}));
    EXPECT_EQ(ReminderControlsFor(&once), (ReminderControls {true, false, false}));
    EXPECT_EQ(ReminderControlsFor(&onceOn), (ReminderControls {true, true, true}));
    EXPECT_EQ(ReminderControlsFor(&daily), (ReminderControls {false, true, false}));
}

TEST(PlannerReminder, SwitchKeepsTheDaysAndTheDialogProposesValidDays)
{
    CalendarCollection c;
    CalendarEntry e = Entry(RecurWeekly, 1, 1);
    e.SetReminder(false, 4);
    c.Append(e);
    CalendarEditor editor(c);
    EXPECT_FALSE(editor.Changed());
    // The reminder field packs the switch into bit 0 and the days from bit 8 upward, so 1 + 4 *
    // 256 means on with 4 days. Turning the switch off clears only bit 0 and keeps the days.
    EXPECT_TRUE(editor.SwitchReminder(0, true));
    EXPECT_EQ(c.entries[0].reminder, 1u + 4 * 256);
    EXPECT_FALSE(editor.SwitchReminder(0, false));
    EXPECT_EQ(c.entries[0].reminder, 4u * 256);
    editor.SetReminder(0, true, 6);
    EXPECT_EQ(c.entries[0].reminder, 1u + 6 * 256);
    // Changed was false before any edit and turns true after them.
    EXPECT_TRUE(editor.Changed());

    // The stored days are proposed when they are 1..7. Days of 0, as in plain 1u, or 9 fall back
    // to 7.
    EXPECT_EQ(ProposedReminderDays(1u + 3 * 256), 3);
    EXPECT_EQ(ProposedReminderDays(1u), 7); // never set
    EXPECT_EQ(ProposedReminderDays(9u * 256), 7);
    for (int days : {0, 8, -1})
        EXPECT_FALSE(ValidReminderDays(days)) << days;
    for (int days : {1, 7})
        EXPECT_TRUE(ValidReminderDays(days)) << days;

    // The days field of the remind dialog.
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Spaces around the number and a leading plus are accepted. Zero, values outside 1..7, an
    // empty field, trailing letters and a number too large for an int are all rejected.
    const Case cases[] = {{"3", 3},
                          {" 7 ", 7},
                          {"+1", 1},
                          {"0", std::nullopt},
                          {"8", std::nullopt},
                          {"-2", std::nullopt},
                          {"", std::nullopt},
                          {"3д", std::nullopt},
                          {"99999999999999", std::nullopt}};
    for (const Case& tc : cases)
        EXPECT_EQ(ParseIntegerInRange(Cp(tc.text), 1, 7), tc.value) << tc.text;
    // The message fills in the bounds of the range.
    EXPECT_EQ(U(IntegerRangeMessage(1, 7)), "Введите целое число от 1 до 7.");
}

// ---- the entry editor ----------------------------------------------------------------

TEST(EntryEditor, EnabledFieldsByRecurrence)
{
    struct Case {
        int recurrence;
        EntryFields off, on; // reminder box clear, checked
    };
    // Six flags for the editor's fields, first with the reminder box clear, then checked. The
    // checked box enables the last flag for every recurrence except daily, where only the fourth
    // field is ever enabled.
    const Case cases[] = {
        {RecurOnce, {true, true, false, true, true, false}, {true, true, false, true, true, true}},
        {RecurDaily, {false, false, false, true, false, false}, {false, false, false, true, false, false}},
        {RecurWeekly, {false, false, true, true, true, false}, {false, false, true, true, true, true}},
        {RecurMonthly, {true, false, false, false, true, false}, {true, false, false, false, true, true}},
        {RecurYearly, {true, true, false, false, true, false}, {true, true, false, false, true, true}},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(EnabledEntryFields(tc.recurrence, false), tc.off) << tc.recurrence;
        EXPECT_EQ(EnabledEntryFields(tc.recurrence, true), tc.on) << tc.recurrence;
    }
}

TEST(EntryEditor, FormsForNewPickedAndBirthdayEntries)
{
    // The form stores zero-based indices, so all zeros means day 1, January and 00:00.
    const EntryForm fresh = NewEntryForm();
    EXPECT_EQ(U(fresh.name), "Новое задание");
    EXPECT_EQ(fresh.recurrence, RecurOnce);
    EXPECT_EQ(fresh.dayIndex + fresh.monthIndex + fresh.hour + fresh.minuteIndex + fresh.type, 0);

    // Sunday 13 December 2026 picked at 14:38: the minute rounded down.
    const EntryForm picked = EntryFormForDay(MakeTime(2026, 12, 13), MakeTime(2026, 12, 1, 14, 38));
    EXPECT_EQ(picked.dayIndex, 12);
    EXPECT_EQ(picked.monthIndex, 11);
    EXPECT_EQ(picked.weekday, 6);
    EXPECT_EQ(picked.hour, 14);
    EXPECT_EQ(picked.minuteIndex, 7);

    const EntryForm birthday = BirthdayEntryForm(29, 2);
    EXPECT_EQ(birthday.type, kBirthdayType);
    EXPECT_EQ(birthday.recurrence, RecurYearly);
    // The year passed in is stored as the entry's year, 2004 here, and dayOfWeek is written as 0.
    const CalendarEntry e = EntryFromForm(birthday, kBirthdayYear);
    EXPECT_EQ(e.time.year, 2004);
    EXPECT_EQ(e.time.day, 29);
    EXPECT_EQ(e.time.month, 2);
    EXPECT_EQ(e.time.dayOfWeek, 0);

    // Choosing a birthday or an anniversary makes it yearly; other types
    // leave the recurrence alone.
    EntryForm f = NewEntryForm();
    f.recurrence = RecurWeekly;
    // Type 10 is an ordinary type and leaves the weekly recurrence as it was.
    ChooseEntryType(f, 10);
    EXPECT_EQ(f.recurrence, RecurWeekly);
    ChooseEntryType(f, kAnniversaryType);
    EXPECT_EQ(f.recurrence, RecurYearly);
}

TEST(EntryEditor, EditingWritesTheFieldsBackAndKeepsYearAndSeconds)
{
    EntryForm form = NewEntryForm();
    form.name = Cp("Совещание");
    form.description = Cp("зал 3\r\nвторой этаж");
    form.type = 2;
    form.hour = 23;
    form.minuteIndex = 11;
    form.dayIndex = 30;
    // Day index 30 gives day 31 and month index 1 gives February. Minute index 11 gives 55.
    form.monthIndex = 1; // 31 Февраля: stored as entered
    form.weekday = 6;
    form.recurrence = RecurWeekly;
    form.reminder = 5 * 256;
    form.reminderOn = true;
    CalendarEntry e = EntryFromForm(form, 2026);
    // SystemTime lists year, month, dayOfWeek, day, hour, minute, second and milliseconds. A new
    // entry gets dayOfWeek 0 and zero seconds, and reminderOn sets bit 0 on top of 5 * 256.
    EXPECT_EQ(e.time, (SystemTime {2026, 2, 0, 31, 23, 55, 0, 0}));
    EXPECT_EQ(e.reminder, 1u + 5 * 256);
    EXPECT_EQ(e.weekday, 6);
    // A weekly entry prints only its weekday and time, so the stored 31 February does not show.
    EXPECT_EQ(U(FormatEntryDate(e)), "Воскресенье, 23:55");

    // The editor opened on the entry shows what it holds.
    const EntryForm back = EntryFormFromEntry(e);
    EXPECT_EQ(back.minuteIndex, 11);
    EXPECT_EQ(back.dayIndex, 30);
    EXPECT_EQ(back.monthIndex, 1);
    EXPECT_TRUE(back.reminderOn);
    EXPECT_EQ(back.reminder >> 8, 5u);

    e.time.year = 1999;
    e.time.second = 12;
    e.time.dayOfWeek = 3;
    EntryForm change = back;
    change.reminderOn = false;
    change.hour = 7;
    // ApplyEntryForm writes the form's fields and leaves year, dayOfWeek and seconds alone, so
    // 1999, 3 and 12 survive while the hour changes to 7.
    ApplyEntryForm(change, e);
    EXPECT_EQ(e.time, (SystemTime {1999, 2, 3, 31, 7, 55, 12, 0}));
    EXPECT_EQ(e.reminder, 5u * 256); // switched off, days kept

    // An anniversary opened in the editor is yearly.
    CalendarEntry anniversary = Entry(RecurOnce, 3, 3, "a", kAnniversaryType);
    // The stored once recurrence is replaced in the form, not in the entry.
    EXPECT_EQ(EntryFormFromEntry(anniversary).recurrence, RecurYearly);
}

TEST(EntryEditor, NameIsRequired)
{
    EntryForm form = NewEntryForm();
    // An empty string means the form passes; otherwise the result is the message to show.
    EXPECT_EQ(CheckEntryForm(form), "");
    form.name.clear();
    EXPECT_EQ(U(CheckEntryForm(form)), "Введите название задания!");
}

// ---- deleting --------------------------------------------------------------------------

TEST(CalendarEditorDelete, AsksOnlyWhenRemEventIsOnAndNamesTheList)
{
    CalendarCollection c;
    c.Append(Entry(RecurDaily, 1, 1, "a"));
    c.Append(NewDiaryEntry(MakeTime(2026, 1, 1), Cp("текст")));
    c.Append(Entry(RecurDaily, 1, 1, "b"));
    CalendarEditor editor(c);
    std::vector<std::string> asked;
    bool answer = false;
    // Records each question in UTF-8 and answers with the current value of answer.
    const auto confirm = [&](const std::string& q) {
        asked.push_back(U(q));
        return answer;
    };

    // Cancelled: nothing changes.
    auto r = editor.DeleteRow({0, 2}, 0, true, confirm);
    EXPECT_FALSE(r.deleted);
    EXPECT_FALSE(c.entries[0].deleted);
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(asked, std::vector<std::string> {"Удалить запись из планировщика?"});

    answer = true;
    // Entry 1 is the diary entry, so the diary question is asked. It was the only row, so nothing
    // is left to select.
    r = editor.DeleteRow({1}, 0, true, confirm);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.select, std::nullopt);
    EXPECT_EQ(asked.back(), "Удалить запись из ежедневника?");
    EXPECT_TRUE(editor.Changed());

    // Without the question, and the entry stays in place (indices never move).
    asked.clear();
    // With the question turned off confirm is never called. Deleting the last row selects the one
    // before, entry 0.
    r = editor.DeleteRow({0, 2}, 1, false, confirm);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.select, 0u);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(c.entries.size(), 3u);
    // Deleted entries only get a flag: the vector keeps 3 entries, and LiveCount counts the one
    // that is not deleted.
    EXPECT_EQ(c.LiveCount(), 1u);
    // A row past the end deletes nothing.
    EXPECT_FALSE(editor.DeleteRow({0}, 1, false, confirm).deleted);
}

// ---- the diary -------------------------------------------------------------------------

TEST(DiaryList, TextsOfBothColumns)
{
    // The list column leaves the hour unpadded (9:05, 0:00) and pads the minutes.
    EXPECT_EQ(U(DiaryListDate(MakeTime(2005, 3, 5, 9, 5))), "5 Марта 2005 г., 9:05");
    EXPECT_EQ(U(DiaryListDate(MakeTime(2026, 12, 31, 14, 30))), "31 Декабря 2026 г., 14:30");
    EXPECT_EQ(U(DiaryListDate(MakeTime(2026, 1, 1, 0, 0))), "1 Января 2026 г., 0:00");

    struct Case {
        const char* text;
        const char* shown;
    };
    // Only a CRLF cuts the text, and the first line then ends in "...". A CRLF at the very start
    // keeps the whole text instead of showing an empty first line, and a bare LF is not a break.
    const Case cases[] = {
        {"Первая строка\r\nвторая", "Первая строка..."},
        {"\r\nначало с переноса", "\r\nначало с переноса"},
        {"одна строка", "одна строка"},
        {"только LF\nдальше", "только LF\nдальше"},
        {"", ""},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(U(DiaryListText(Cp(tc.text))), tc.shown) << tc.text;

    // This date text pads the hour to two digits and the year to four. With false the time is left
    // out.
    EXPECT_EQ(U(DiaryDateText(MakeTime(2026, 5, 7, 9, 5), true)), "7 Мая 2026 г., 09:05");
    EXPECT_EQ(U(DiaryDateText(MakeTime(2026, 5, 7, 9, 5), false)), "7 Мая 2026 г.");
    EXPECT_EQ(U(DiaryDateText(MakeTime(987, 5, 7), false)), "7 Мая 0987 г.");
}

TEST(DiaryList, NewestFirstOnlyDiaryEntriesAndUnrealDatesLast)
{
    CalendarCollection c;
    c.Append(NewDiaryEntry(MakeTime(2025, 6, 1, 10, 0), Cp("июнь")));
    c.Append(Entry(RecurDaily, 1, 1, "планировщик"));
    CalendarEntry broken = NewDiaryEntry(MakeTime(2026, 4, 1), Cp("31 апреля"));
    broken.time.day = 31;
    c.Append(broken);
    c.Append(NewDiaryEntry(MakeTime(2026, 1, 2, 8, 0), Cp("январь")));
    c.Append(NewDiaryEntry(MakeTime(2025, 6, 1, 10, 1), Cp("июнь позже")));
    CalendarEntry gone = NewDiaryEntry(MakeTime(2027, 1, 1), Cp("удалена"));
    gone.deleted = 1;
    c.Append(gone);
    std::vector<std::string> texts;
    for (size_t i : DiaryRows(c))
        texts.push_back(U(c.entries[i].description));
    // Rows are newest first, and one minute is enough to order the two June entries. The planner
    // entry and the deleted entry are left out, and the 31 April entry sorts after every real
    // date.
    EXPECT_EQ(texts, (std::vector<std::string> {"январь", "июнь позже", "июнь", "31 апреля"}));

    // New and edited entries keep the diary's defaults.
    CalendarEditor editor(c);
    // DiaryTimeForDay takes the date from its first three arguments and the hour and minute from
    // the given time, 17:42.
    const size_t added = editor.AddDiaryEntry(DiaryTimeForDay(2026, 3, 8, MakeTime(2026, 1, 1, 17, 42)), "");
    const CalendarEntry& e = c.entries[added];
    // A new diary entry gets the diary type, daily recurrence, weekday 1 and no reminder.
    EXPECT_EQ(e.type, DiaryEntryType);
    EXPECT_EQ(e.recurrence, RecurDaily);
    EXPECT_EQ(e.weekday, 1);
    EXPECT_EQ(e.reminder, 0u);
    EXPECT_EQ(e.time, MakeTime(2026, 3, 8, 17, 42));
    // Replaces both the time and the text of the entry at that index.
    editor.UpdateDiaryEntry(added, MakeTime(2026, 3, 9, 8, 0), Cp("утро"));
    EXPECT_EQ(U(c.entries[added].description), "утро");
    EXPECT_EQ(c.entries[added].time.day, 9);
}

// ---- the month calendar --------------------------------------------------------------------

TEST(MonthCalendar, HighlightCoversDaysLessThanEightWholeDaysAway)
{
    // Distances are measured from 15:00 now to the start of each day and cut to whole days. A day
    // is highlighted when fewer than 8 whole days lie between.
    const SystemTime now = MakeTime(2026, 12, 10, 15, 0);
    struct Case {
        int year, month, day;
        bool highlighted;
    };
    const Case cases[] = {
        {2026, 12, 10, true},  {2026, 12, 3, true}, // 7.6 days before: 7 whole
        {2026, 12, 2, false}, // 8.6 days before
        {2026, 12, 18, true}, // 7.4 days after
        {2026, 12, 19, false}, // 8.4 days after
        {2027, 12, 10, false}, {2026, 11, 30, false},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(IsHighlightedDay(tc.year, tc.month, tc.day, now), tc.highlighted) << tc.month << "/" << tc.day;
    // Across the year's end.
    EXPECT_TRUE(IsHighlightedDay(2027, 1, 3, MakeTime(2026, 12, 30, 8, 0)));
}

TEST(MonthCalendar, RowsAndYearField)
{
    // The arguments are the space available and the height of one month. k rows are used only when
    // the space exceeds k times that height, so 480 over 160 gives 2 and 481 gives 3. The result
    // stays within 2..4, and a month height of 0 gives 2.
    EXPECT_EQ(CalendarMonthRows(300, 160), 2);
    EXPECT_EQ(CalendarMonthRows(480, 160), 2); // three months need more than their height
    EXPECT_EQ(CalendarMonthRows(481, 160), 3);
    EXPECT_EQ(CalendarMonthRows(640, 160), 3);
    EXPECT_EQ(CalendarMonthRows(641, 160), 4);
    EXPECT_EQ(CalendarMonthRows(5000, 160), 4);
    EXPECT_EQ(CalendarMonthRows(100, 0), 2);
    // Years are kept within 100..9999.
    EXPECT_EQ(ClampPlannerYear(50), 100);
    EXPECT_EQ(ClampPlannerYear(2026), 2026);
    EXPECT_EQ(ClampPlannerYear(12000), 9999);
}

TEST(CalendarEditorPlanner, AddAndUpdateMarkTheCalendarChanged)
{
    CalendarCollection c;
    CalendarEditor editor(c);
    EntryForm form = NewEntryForm();
    form.dayIndex = 4;
    // The year comes from the given time, 2031, and day index 4 is day 5.
    const size_t i = editor.AddPlannerEntry(form, MakeTime(2031, 7, 7, 12, 0));
    EXPECT_TRUE(editor.Changed());
    EXPECT_EQ(c.entries[i].time.year, 2031);
    EXPECT_EQ(c.entries[i].time.day, 5);
    form.name = Cp("Другое");
    // The update keeps the year the entry already had.
    editor.UpdatePlannerEntry(i, form);
    EXPECT_EQ(U(c.entries[i].name), "Другое");
    EXPECT_EQ(c.entries[i].time.year, 2031);
    // An index out of range changes nothing.
    CalendarEditor other(c);
    other.UpdatePlannerEntry(5, form);
    other.SetReminder(5, true, 3);
    // SwitchReminder returns false when the index is out of range.
    EXPECT_FALSE(other.SwitchReminder(5, true));
    EXPECT_FALSE(other.Changed());
}

} // namespace
