// The rules of the planner and diary windows: which entries their lists
// show and in what order, the texts of the diary list, what the entry
// editor offers and accepts, the reminder switch, the month calendar's day
// highlight, and the one editor through which the windows change the
// calendar. The windows only show these and forward the user's choices.
#pragma once

#include "base/timestamp.h"
#include "calendar/calendar.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The date filters of the planner list: the N of OccursWithin.
inline constexpr int kFilterDay = 1;
inline constexpr int kFilterWorkWeek = 5;
inline constexpr int kFilterWeek = 7;
inline constexpr int kFilterMonth = 31;
inline constexpr int kFilterAll = -1;

// The columns of the planner and today lists.
enum PlannerColumn { ColumnDate = 0, ColumnRecurrence = 1, ColumnName = 2, ColumnType = 3 };
inline constexpr int kDefaultPlannerSortColumn = ColumnType;

// Orders two planner entries by a list column: below 0, 0 or above 0.
// Column 0 orders by date and time within one recurrence kind and by the
// kind between kinds; column 1 by recurrence, column 2 by name (letter case
// ignored), column 3 by type.
int ComparePlannerEntries(const CalendarEntry& a, const CalendarEntry& b, int column);
// Sorts entry indices by a column, ascending; equal entries keep their order.
void SortPlannerRows(const CalendarCollection& calendar, std::vector<size_t>& rows, int column);

// The live planner entries that pass the filter on the day of `now`, sorted
// by the column.
std::vector<size_t> PlannerRows(const CalendarCollection& calendar, int filter, int sortColumn, const SystemTime& now);

// The row to select after the row at `position` of the list is deleted: none
// when it was the only row, the one before when it was the last, else the
// one after it.
std::optional<size_t> SelectionAfterDelete(const std::vector<size_t>& rows, size_t position);

// The reminder controls of the planner page for the selected entry (none:
// everything off). A daily entry has no reminder.
struct ReminderControls {
    bool switchEnabled = false;
    bool switchChecked = false;
    bool setupEnabled = false;
    friend bool operator==(const ReminderControls&, const ReminderControls&) = default;
};
ReminderControls ReminderControlsFor(const CalendarEntry* selected);

// The remind dialog takes 1 to 7 days. It proposes the entry's days, or 7
// while they were never set (an entry switched on with 0 days would never
// remind).
inline constexpr int kMinReminderDays = 1;
inline constexpr int kMaxReminderDays = 7;
int ProposedReminderDays(uint32_t reminder);
bool ValidReminderDays(int days);
uint32_t PackReminder(bool on, int days);
// The message of a number field outside its range: "Введите целое число от
// 1 до 7.", Windows-1251.
std::string IntegerRangeMessage(int low, int high);
// The number a field holds, when its whole text (spaces around allowed) is
// an integer from `low` to `high`.
std::optional<int> ParseIntegerInRange(const std::string& text, int low, int high);

// What the entry editor holds: list indices as the editor shows them.
struct EntryForm {
    std::string name; // Windows-1251
    std::string description;
    int type = 0; // 0 .. 10
    int hour = 0; // 0 .. 23
    int minuteIndex = 0; // 0 .. 11, the minute divided by 5
    int monthIndex = 0; // 0 .. 11
    int dayIndex = 0; // 0 .. 30
    int weekday = 0; // 0 = Monday .. 6
    int recurrence = RecurOnce;
    uint32_t reminder = 0; // byte 1: days before
    bool reminderOn = false; // the "Включить" box
};

// A new entry: "Новое задание", everything else first in its list.
EntryForm NewEntryForm();
// A new entry for a day picked in the month calendar, at the hour and
// minute of `now`, the minute rounded down to a multiple of 5.
EntryForm EntryFormForDay(const SystemTime& picked, const SystemTime& now);
// The editor opened on an entry.
EntryForm EntryFormFromEntry(const CalendarEntry& entry);
// The editor as the record editor's birthday button opens it.
EntryForm BirthdayEntryForm(int day, int month);
inline constexpr int kBirthdayType = 8;
inline constexpr int kAnniversaryType = 9;
inline constexpr int kBirthdayYear = 2004;

// Choosing a type: a birthday or an anniversary recurs every year.
void ChooseEntryType(EntryForm& form, int type);

// Which fields of the editor can be changed for a recurrence kind (the name,
// type and description always can).
struct EntryFields {
    bool day = false;
    bool month = false;
    bool weekday = false;
    bool time = false;
    bool reminderSwitch = false;
    bool reminderSetup = false;
    friend bool operator==(const EntryFields&, const EntryFields&) = default;
};
EntryFields EnabledEntryFields(int recurrence, bool reminderOn);

// Empty when the editor may close with OK, else the message to show
// ("Введите название задания!"), Windows-1251.
std::string CheckEntryForm(const EntryForm& form);

// A new planner entry from the editor, created in the given year.
CalendarEntry EntryFromForm(const EntryForm& form, int year);
// Writes the editor back into an entry; the year, day of week and seconds
// stay as they were.
void ApplyEntryForm(const EntryForm& form, CalendarEntry& entry);

// The diary list: live diary entries, newest first (an entry whose date is
// not a real date sorts last).
std::vector<size_t> DiaryRows(const CalendarCollection& calendar);
// "5 Марта 2005 г., 9:05": the first column of the diary list.
std::string DiaryListDate(const SystemTime& time);
// The second column: the text up to its first line break followed by
// "...", or the whole text when it has none or begins with one.
std::string DiaryListText(const std::string& text);
// The date field of the diary editor: "5 Марта 2005 г., 09:05" for a new
// entry, "5 Марта 2005 г." otherwise and after a day was picked.
std::string DiaryDateText(const SystemTime& time, bool withTime);
// A new diary entry.
CalendarEntry NewDiaryEntry(const SystemTime& time, const std::string& text);
// The date of a diary entry for a picked day, at the hour and minute of now.
SystemTime DiaryTimeForDay(int year, int month, int day, const SystemTime& now);

// The month calendar draws a day highlighted when its start lies less than
// 8 whole days (the difference truncated towards zero) from now.
bool IsHighlightedDay(int year, int month, int day, const SystemTime& now);
// How many months the calendar stacks in a given height: as many as fit,
// 2 to 4.
int CalendarMonthRows(int availableHeight, int monthHeight);
// The year field of the planner: 100 to 9999.
int ClampPlannerYear(int year);

// The one way the planner and diary windows change the calendar. It keeps
// track of whether anything changed, so that the book is marked modified
// when the window closes.
class CalendarEditor {
public:
    explicit CalendarEditor(CalendarCollection& calendar) : calendar_(calendar) {}

    CalendarCollection& Calendar() const { return calendar_; }
    const CalendarEntry* Entry(size_t index) const;
    bool Changed() const { return changed_; }

    // Planner entries. The new entry gets the year of `now`.
    size_t AddPlannerEntry(const EntryForm& form, const SystemTime& now);
    void UpdatePlannerEntry(size_t index, const EntryForm& form);
    // The "Вкл." box: switches the reminder, keeping its days. True when it
    // was switched on, so that the days are to be asked next.
    bool SwitchReminder(size_t index, bool on);
    void SetReminder(size_t index, bool on, int days);

    // Diary entries.
    size_t AddDiaryEntry(const SystemTime& time, const std::string& text);
    void UpdateDiaryEntry(size_t index, const SystemTime& time, const std::string& text);

    // Deletes the entry of row `position` of a list. When `askFirst` (the
    // "RemEvent" setting) is on, `confirm` is asked "Удалить запись из
    // планировщика?" or "Удалить запись из ежедневника?" first. Returns
    // whether it was deleted, and the entry to select afterwards.
    struct Deletion {
        bool deleted = false;
        std::optional<size_t> select;
    };
    Deletion DeleteRow(const std::vector<size_t>& rows, size_t position, bool askFirst,
                       const std::function<bool(const std::string& question)>& confirm);

private:
    CalendarEntry* Mutable(size_t index);

    CalendarCollection& calendar_;
    bool changed_ = false;
};

} // namespace corvane
