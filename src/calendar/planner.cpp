/*
 * Implements the planner and diary rules declared in planner.h: list rows and their order, the
 * editor form's conversions to and from entries, reminder packing, number-field parsing, diary
 * texts, the month calendar's helpers, and CalendarEditor. The free functions change nothing and
 * take the day as a SystemTime argument. The list functions return indices into calendar.entries,
 * not copies. Each CalendarEditor change goes through Mutable or Append and sets changed_, and an
 * index out of range is ignored. Deleting only marks an entry deleted, so indices already held by
 * lists keep pointing at the same entries.
 */
#include "calendar/planner.h"

#include "base/text.h"
#include "calendar/daterules.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace corvane {
namespace {

// Reduces a difference to -1, 0 or 1. Callers subtract in long long, so an int subtraction cannot
// overflow before the sign is taken.
int Sign(long long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The real Gregorian rule with the century exception, unlike the calendar's own month lengths:
// 1900 is not leap here, 2000 is.
bool RealLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether a time stamp names a real moment that a file time can hold
// (years 1601 to 30827, a day its month has, a valid time of day).
bool IsRealTime(const SystemTime& t)
{
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    int length = CalendarMonthLength(t.year, t.month);
    // CalendarMonthLength gives every year divisible by 4 a 29-day February. The real rule
    // replaces it here, so 29 February 1900 passes that table but fails this check.
    if (t.month == 2)
        length = RealLeapYear(t.year) ? 29 : 28;
    return t.day <= length && t.hour < 24 && t.minute < 60 && t.second < 60 && t.milliseconds < 1000;
}

// Orders lexicographically from year down to milliseconds. The day of week is left out, so it
// never affects the order.
auto TimeKey(const SystemTime& t)
{
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Moves January and February to the end of the previous year, so the leap day falls last in
    // the counted year.
    y -= m <= 2;
    // Floor division into 400-year eras, so a negative year lands in the era below instead of
    // rounding toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. For m = 3, d = 1 it is (153*0+2)/5 + 0 = 0. January
    // uses index 10: (153*10+2)/5 = 306, the days from 1 March to 1 January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count of 1970-01-01 from 0000-03-01, so that date yields 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// Removes leading spaces and turns every run of spaces into one.
std::string CollapseSpaces(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A space is dropped when nothing has been kept yet or the last kept character is a space.
        // For example, "  5  Марта" becomes "5 Марта". A single trailing space stays.
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    return out;
}

} // namespace

int ComparePlannerEntries(const CalendarEntry& a, const CalendarEntry& b, int column)
{
    switch (column) {
    case ColumnDate:
        // Dates of different kinds mean different things (a weekday, a day
        // of the month, a date): the kinds stay together.
        if (a.recurrence != b.recurrence)
            return Sign(static_cast<long long>(a.recurrence) - b.recurrence);
        // Within one recurrence kind the whole stored time decides, year first. Ties return 0, so
        // the stable sort keeps the earlier order.
        if (TimeKey(a.time) < TimeKey(b.time))
            return -1;
        return TimeKey(b.time) < TimeKey(a.time) ? 1 : 0;
    case ColumnRecurrence: return Sign(static_cast<long long>(a.recurrence) - b.recurrence);
    case ColumnName: return Sign(CompareNoCase(a.name, b.name));
    case ColumnType: return Sign(static_cast<long long>(a.type) - b.type);
    // An unknown column makes every pair equal, so sorting by it leaves the rows unchanged.
    default: return 0;
    }
}

void SortPlannerRows(const CalendarCollection& calendar, std::vector<size_t>& rows, int column)
{
    // Stable, so rows equal in this column keep the order left by a previous sort.
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        return ComparePlannerEntries(calendar.entries[a], calendar.entries[b], column) < 0;
    });
}

std::vector<size_t> PlannerRows(const CalendarCollection& calendar, int filter, int sortColumn, const SystemTime& now)
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < calendar.entries.size(); ++i) {
        const CalendarEntry& e = calendar.entries[i];
        // Deleted and diary entries never appear, whatever the filter.
        if (!e.deleted && !e.IsDiary() && OccursWithin(e, filter, now))
            rows.push_back(i);
    }
    SortPlannerRows(calendar, rows, sortColumn);
    return rows;
}

std::optional<size_t> SelectionAfterDelete(const std::vector<size_t>& rows, size_t position)
{
    // Returns an entry index, not a position. For example, with rows {4,7,9}, position 2 selects 7
    // and position 0 also selects 7.
    if (rows.size() <= 1 || position >= rows.size())
        return std::nullopt;
    if (position == rows.size() - 1)
        return rows[position - 1];
    return rows[position + 1];
}

ReminderControls ReminderControlsFor(const CalendarEntry* selected)
{
    ReminderControls c;
    if (!selected)
        return c;
    c.switchChecked = selected->ReminderOn();
    // A daily entry shows its stored state, but its switch and setup stay disabled. Setup is
    // enabled only while the reminder is on.
    if (selected->recurrence != RecurDaily) {
        c.switchEnabled = true;
        c.setupEnabled = c.switchChecked;
    }
    return c;
}

int ProposedReminderDays(uint32_t reminder)
{
    // PackReminder stores the on flag in the low byte and the days in the next byte. For example,
    // 0x0301 proposes 3 days, while 0x0001 (0 days) proposes 7.
    const int days = static_cast<int>((reminder >> 8) & 0xFF);
    return ValidReminderDays(days) ? days : kMaxReminderDays;
}

bool ValidReminderDays(int days)
{
    return days >= kMinReminderDays && days <= kMaxReminderDays;
}

uint32_t PackReminder(bool on, int days)
{
    // days is masked to one byte so it cannot reach higher bits. For example, on with 3 days packs
    // to 1 + 768 = 769.
    return (on ? 1u : 0u) + 256u * static_cast<uint32_t>(days & 0xFF);
}

std::string IntegerRangeMessage(int low, int high)
{
    return Cp("Введите целое число от ") + std::to_string(low) + Cp(" до ") + std::to_string(high) + ".";
}

std::optional<int> ParseIntegerInRange(const std::string& text, int low, int high)
{
    // Only spaces are trimmed, not tabs. Empty or all-space text fails.
    size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    bool negative = false;
    // One leading sign is taken. A sign with nothing after it fails at the next check, and a sign
    // followed by spaces fails the digit test.
    if (text[begin] == '-' || text[begin] == '+') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin > end)
        return std::nullopt;
    long long value = 0;
    for (size_t i = begin; i <= end; ++i) {
        // Once the accumulated value passes 1e9, any further digit is rejected, so the multiply
        // stays near 1e10. The cast to int happens only after the range check against int bounds.
        if (text[i] < '0' || text[i] > '9' || value > 1000000000)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

EntryForm NewEntryForm()
{
    EntryForm form;
    form.name = Cp("Новое задание");
    return form;
}

EntryForm EntryFormForDay(const SystemTime& picked, const SystemTime& now)
{
    EntryForm form = NewEntryForm();
    // The clamps keep indices inside the editor's lists: day 31 gives index 30.
    form.dayIndex = Clamp(picked.day - 1, 0, 30);
    form.monthIndex = Clamp(picked.month - 1, 0, 11);
    // Converted to the editor's Monday-first weekday numbering.
    form.weekday = WeekdayNumber(DayOfWeek(picked.year, picked.month, picked.day));
    form.hour = Clamp(now.hour, 0, 23);
    // The minute is rounded down to a 5-minute step: 14:37 gives index 7, that is 35.
    form.minuteIndex = Clamp(now.minute / 5, 0, 11);
    return form;
}

EntryForm EntryFormFromEntry(const CalendarEntry& entry)
{
    EntryForm form;
    form.name = entry.name;
    form.description = entry.description;
    form.type = Clamp(entry.type, 0, kPlannerTypeCount - 1);
    form.hour = Clamp(entry.time.hour, 0, 23);
    form.minuteIndex = Clamp(entry.time.minute / 5, 0, 11);
    form.dayIndex = Clamp(entry.time.day - 1, 0, 30);
    form.monthIndex = Clamp(entry.time.month - 1, 0, 11);
    form.weekday = Clamp(entry.weekday, 0, 6);
    form.recurrence = Clamp(entry.recurrence, RecurOnce, RecurYearly);
    form.reminder = entry.reminder;
    form.reminderOn = entry.ReminderOn();
    // Runs last, so a birthday or anniversary type forces yearly recurrence even when the stored
    // entry says otherwise.
    ChooseEntryType(form, form.type);
    return form;
}

EntryForm BirthdayEntryForm(int day, int month)
{
    EntryForm form = NewEntryForm();
    form.dayIndex = Clamp(day - 1, 0, 30);
    form.monthIndex = Clamp(month - 1, 0, 11);
    form.recurrence = RecurYearly;
    ChooseEntryType(form, kBirthdayType);
    return form;
}

void ChooseEntryType(EntryForm& form, int type)
{
    form.type = type;
    if (type == kBirthdayType || type == kAnniversaryType)
        form.recurrence = RecurYearly;
}

EntryFields EnabledEntryFields(int recurrence, bool reminderOn)
{
    EntryFields f;
    switch (recurrence) {
    // The initializers follow the field order day, month, weekday, time, reminderSwitch,
    // reminderSetup. reminderSetup starts false and is derived below.
    case RecurOnce: f = {true, true, false, true, true, false}; break;
    case RecurDaily: f = {false, false, false, true, false, false}; break;
    case RecurWeekly: f = {false, false, true, true, true, false}; break;
    case RecurMonthly: f = {true, false, false, false, true, false}; break;
    case RecurYearly: f = {true, true, false, false, true, false}; break;
    // An unknown recurrence returns every field disabled.
    default: return f;
    }
    // Setup is enabled only where the switch exists and is on. For example, monthly with
    // reminderOn gives true, while daily never does.
    f.reminderSetup = f.reminderSwitch && reminderOn;
    return f;
}

std::string CheckEntryForm(const EntryForm& form)
{
    if (form.name.empty())
        return Cp("Введите название задания!");
    return {};
}

CalendarEntry EntryFromForm(const EntryForm& form, int year)
{
    CalendarEntry e;
    // The year must be set before ApplyEntryForm, which leaves it untouched.
    e.time.year = static_cast<uint16_t>(year);
    ApplyEntryForm(form, e);
    return e;
}

void ApplyEntryForm(const EntryForm& form, CalendarEntry& entry)
{
    entry.time.hour = static_cast<uint16_t>(Clamp(form.hour, 0, 23));
    // The minute index turns back into minutes: index 7 becomes 35.
    entry.time.minute = static_cast<uint16_t>(Clamp(form.minuteIndex, 0, 11) * 5);
    entry.time.month = static_cast<uint16_t>(Clamp(form.monthIndex, 0, 11) + 1);
    entry.time.day = static_cast<uint16_t>(Clamp(form.dayIndex, 0, 30) + 1);
    entry.name = form.name;
    entry.description = form.description;
    entry.weekday = Clamp(form.weekday, 0, 6);
    // Only the days byte of form.reminder is kept. The on flag comes from reminderOn, so the
    // form's own low byte is ignored.
    entry.reminder = PackReminder(form.reminderOn, static_cast<int>((form.reminder >> 8) & 0xFF));
    entry.type = form.type;
    entry.recurrence = form.recurrence;
}

std::vector<size_t> DiaryRows(const CalendarCollection& calendar)
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < calendar.entries.size(); ++i)
        if (!calendar.entries[i].deleted && calendar.entries[i].IsDiary())
            rows.push_back(i);
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        const SystemTime& ta = calendar.entries[a].time;
        const SystemTime& tb = calendar.entries[b].time;
        const bool ra = IsRealTime(ta), rb = IsRealTime(tb);
        if (ra != rb)
            return ra; // a real date before one that is not
        // Real dates sort before invalid ones, and real dates newest first by the full key. Two
        // invalid dates compare equal, so they keep index order.
        return ra && TimeKey(tb) < TimeKey(ta);
    });
    return rows;
}

std::string DiaryListDate(const SystemTime& time)
{
    char clock[16];
    // The hour is not padded, giving "9:05".
    std::snprintf(clock, sizeof clock, "%d:%02d", time.hour, time.minute);
    return std::to_string(time.day) + " " + MonthNameGenitive(time.month) + " " + std::to_string(time.year)
           + Cp(" г., ") + clock;
}

std::string DiaryListText(const std::string& text)
{
    const size_t lineBreak = text.find("\r\n");
    // Text that starts with a line break is shown whole, because its first line would be empty.
    // Only CRLF counts as a line break.
    if (lineBreak == std::string::npos || lineBreak == 0)
        return text;
    return text.substr(0, lineBreak) + "...";
}

std::string DiaryDateText(const SystemTime& time, bool withTime)
{
    char year[16];
    // The year is padded to four digits: 987 becomes "0987".
    std::snprintf(year, sizeof year, "%04d", time.year);
    std::string text = std::to_string(time.day) + " " + MonthNameGenitive(time.month) + " " + year + Cp(" г.");
    if (withTime) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", time.hour, time.minute);
        text += ", ";
        text += clock;
    }
    // Runs of spaces in the assembled text, such as those left by an empty month name, shrink to
    // one.
    return CollapseSpaces(text);
}

CalendarEntry NewDiaryEntry(const SystemTime& time, const std::string& text)
{
    CalendarEntry e;
    e.time = time;
    e.description = text;
    e.type = DiaryEntryType;
    return e;
}

SystemTime DiaryTimeForDay(int year, int month, int day, const SystemTime& now)
{
    return MakeTime(year, month, day, now.hour, now.minute);
}

bool IsHighlightedDay(int year, int month, int day, const SystemTime& now)
{
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))
                           - DaysFromCivil(now.year, now.month, now.day);
    // The seconds from now to the start of the given day. For example, for now's date + 8 with now
    // at 10:00: 8*86400 - 36000 = 655200 s, about 7.58 days, truncated to 7, so the day is
    // highlighted. For date - 8, the value is about -8.4, truncated to -8, so it is not.
    const long long seconds = days * 86400 - (now.hour * 3600LL + now.minute * 60LL + now.second);
    const long long whole = seconds / 86400; // truncated towards zero
    return whole > -8 && whole < 8;
}

int CalendarMonthRows(int availableHeight, int monthHeight)
{
    // A zero or negative month height skips the comparisons and gives the minimum of 2.
    if (monthHeight <= 0)
        return 2;
    // The comparisons are strict: a height of exactly four months gives 3.
    if (availableHeight > 4 * monthHeight)
        return 4;
    if (availableHeight > 3 * monthHeight)
        return 3;
    return 2;
}

int ClampPlannerYear(int year)
{
    return Clamp(year, 100, 9999);
}

const CalendarEntry* CalendarEditor::Entry(size_t index) const
{
    // Deleted entries are returned as well. An out-of-range index gives nullptr.
    return index < calendar_.entries.size() ? &calendar_.entries[index] : nullptr;
}

CalendarEntry* CalendarEditor::Mutable(size_t index)
{
    return index < calendar_.entries.size() ? &calendar_.entries[index] : nullptr;
}

size_t CalendarEditor::AddPlannerEntry(const EntryForm& form, const SystemTime& now)
{
    changed_ = true;
    // Only the year comes from now. Day, month and time come from the form.
    return calendar_.Append(EntryFromForm(form, now.year));
}

void CalendarEditor::UpdatePlannerEntry(size_t index, const EntryForm& form)
{
    if (CalendarEntry* e = Mutable(index)) {
        ApplyEntryForm(form, *e);
        changed_ = true;
    }
}

bool CalendarEditor::SwitchReminder(size_t index, bool on)
{
    CalendarEntry* e = Mutable(index);
    if (!e)
        return false;
    // Repacks with the stored days, so switching off and on again keeps them. An invalid index
    // returns false, the same as switching off, so no days are asked for.
    e->reminder = PackReminder(on, e->ReminderDays());
    changed_ = true;
    return on;
}

void CalendarEditor::SetReminder(size_t index, bool on, int days)
{
    if (CalendarEntry* e = Mutable(index)) {
        e->reminder = PackReminder(on, days);
        changed_ = true;
    }
}

size_t CalendarEditor::AddDiaryEntry(const SystemTime& time, const std::string& text)
{
    changed_ = true;
    return calendar_.Append(NewDiaryEntry(time, text));
}

void CalendarEditor::UpdateDiaryEntry(size_t index, const SystemTime& time, const std::string& text)
{
    if (CalendarEntry* e = Mutable(index)) {
        e->time = time;
        e->description = text;
        changed_ = true;
    }
}

CalendarEditor::Deletion CalendarEditor::DeleteRow(const std::vector<size_t>& rows, size_t position, bool askFirst,
                                                   const std::function<bool(const std::string&)>& confirm)
{
    Deletion result;
    if (position >= rows.size())
        return result;
    CalendarEntry* e = Mutable(rows[position]);
    // An entry already deleted is left alone and reported as not deleted.
    if (!e || e->deleted)
        return result;
    if (askFirst) {
        const std::string question =
            e->IsDiary() ? Cp("Удалить запись из ежедневника?") : Cp("Удалить запись из планировщика?");
        // With askFirst on, a missing confirm callback counts as a refusal.
        if (!confirm || !confirm(question))
            return result;
    }
    // The entry is marked rather than removed, so the indices in rows and in other lists stay
    // valid.
    e->deleted = 1;
    changed_ = true;
    result.deleted = true;
    // Computed from the rows as they were before the deletion, so it names the neighbouring
    // entry's index.
    result.select = SelectionAfterDelete(rows, position);
    return result;
}

} // namespace corvane
