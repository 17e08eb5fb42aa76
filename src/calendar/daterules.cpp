/*
 * Applies the planner's date rules: whether an entry falls on a given day, falls within a reminder
 * window of days ahead, or is due as an alarm at a given minute. From these rules it builds the
 * today list and the day-by-day agenda. MakeAgenda walks real dates with NextDay and calls
 * MakeTodayList for each date, which in turn calls OccursToday and OccursWithin for every live
 * non-diary entry. The overloads without a time read the local clock through NowLocal.
 */
#include "calendar/daterules.h"

#include "base/text.h"

#include <algorithm>
#include <cstdio>

namespace corvane {
namespace {

// True when `day` is the day `today` of the given month and that day exists
// in the month. An entry stored with a day its month lacks (31 April) thus
// never matches, whatever "now" claims.
bool DayMatches(int entryDay, int today, int year, int month)
{
    return entryDay == today && entryDay >= 1 && entryDay <= CalendarMonthLength(year, month);
}

bool DayAndMonthMatch(const CalendarEntry& e, int day, int month, int year)
{
    return e.time.month == month && DayMatches(e.time.day, day, year, month);
}

bool ValidWeekday(int weekday)
{
    return weekday >= 0 && weekday <= 6;
}

// Real month length, for walking through real dates.
int RealMonthLength(int year, int month)
{
    if (month == 2) {
        // This is the full Gregorian rule: 1900 has 28 days in February here, while
        // CalendarMonthLength gives 29.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return CalendarMonthLength(year, month);
}

} // namespace

int CalendarMonthLength(int year, int month)
{
    switch (month) {
    // Every year divisible by 4 counts as leap here. An invalid month gives 0, which callers treat
    // as no such day.
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    default: return 0;
    }
}

int WeekdayNumber(int systemDayOfWeek)
{
    // Maps a day of the week counted from Sunday = 0 to the entries' numbering with Monday = 0: 1
    // gives 0, and 0 gives 6.
    return systemDayOfWeek == 0 ? 6 : systemDayOfWeek - 1;
}

bool OccursToday(const CalendarEntry& entry, const SystemTime& now)
{
    switch (entry.recurrence) {
    case RecurDaily: return true;
    case RecurWeekly: return ValidWeekday(entry.weekday) && entry.weekday == WeekdayNumber(now.dayOfWeek);
    case RecurMonthly: return DayMatches(entry.time.day, now.day, now.year, now.month);
    case RecurOnce:
    // Once and yearly entries compare day and month only, so the entry's year is not looked at.
    case RecurYearly: return DayAndMonthMatch(entry, now.day, now.month, now.year);
    default: return false;
    }
}

bool OccursWithin(const CalendarEntry& entry, int days, const SystemTime& now)
{
    // -1 means no limit; 0 and any other negative count never match.
    if (days == -1)
        return true;
    if (days <= 0)
        return false;

    switch (entry.recurrence) {
    case RecurDaily: return true;
    case RecurWeekly: {
        if (!ValidWeekday(entry.weekday))
            return false;
        // This is the number of days ahead until the entry's weekday, from 0 to 6, with 0 meaning
        // today; the double modulo keeps it non-negative. Example: an entry on Friday (4) with
        // today Wednesday (2) gives 2, which is within a 2-day window.
        const int k = ((entry.weekday - WeekdayNumber(now.dayOfWeek)) % 7 + 7) % 7;
        return k <= days;
    }
    case RecurOnce:
    case RecurYearly:
    case RecurMonthly: break;
    default: return false;
    }

    // The candidate days: the rest of this month after today, then the start
    // of the next month, no more than the next month's length in all (or the
    // rest of this month when that is longer), and no more than `days`.
    const int year = now.year;
    const int month = now.month;
    const int length = CalendarMonthLength(year, month);
    if (length == 0)
        return false;
    // Clamped to 0 when today's day number is past the month's length.
    const int rest = std::max(0, length - static_cast<int>(now.day));
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextLength = CalendarMonthLength(nextYear, nextMonth);
    // Example: on 10 January 2023 with days = 40, rest is 21 and February has 28, so count is 28:
    // 11-31 January, then 1-7 February. The window starts tomorrow and never reaches beyond the
    // next month.
    const int count = std::min(days, std::max(rest, nextLength));

    for (int k = 1; k <= count; ++k) {
        int day, candMonth, candYear;
        if (k <= rest) {
            day = now.day + k;
            candMonth = month;
            candYear = year;
        } else {
            day = k - rest;
            candMonth = nextMonth;
            candYear = nextYear;
        }
        if (entry.recurrence == RecurMonthly) {
            if (DayMatches(entry.time.day, day, candYear, candMonth))
                return true;
        } else if (DayAndMonthMatch(entry, day, candMonth, candYear)) {
            return true;
        }
    }
    return false;
}

bool IsAlarmDue(const CalendarEntry& entry, const SystemTime& now)
{
    // Hour and minute must match exactly, and monthly and yearly entries never ring.
    if (entry.time.hour != now.hour || entry.time.minute != now.minute)
        return false;
    switch (entry.recurrence) {
    case RecurOnce: return DayAndMonthMatch(entry, now.day, now.month, now.year);
    case RecurDaily: return true;
    case RecurWeekly: return ValidWeekday(entry.weekday) && entry.weekday == WeekdayNumber(now.dayOfWeek);
    default: return false;
    }
}

bool HasTodayItems(const CalendarCollection& calendar, const SystemTime& now)
{
    for (const auto& e : calendar.entries) {
        if (e.deleted || e.IsDiary())
            continue;
        // Returns at the first live non-diary entry that has a reminder in range or occurs today.
        if (e.ReminderOn() && OccursWithin(e, e.ReminderDays(), now))
            return true;
        if (OccursToday(e, now))
            return true;
    }
    return false;
}

std::string FormatEntryDate(const CalendarEntry& entry)
{
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", entry.time.hour, entry.time.minute);
    const std::string day = std::to_string(entry.time.day);
    switch (entry.recurrence) {
    // Example: a once entry on 5 March at 9:05 gives the day, the month's genitive name, then ",
    // 09:05". Monthly and yearly kinds show no clock, and an unknown kind gives an empty text.
    case RecurOnce: return day + " " + MonthNameGenitive(entry.time.month) + ", " + clock;
    case RecurDaily: return clock;
    case RecurWeekly: return WeekdayName(entry.weekday) + ", " + clock;
    case RecurMonthly: return day + Cp(" числа");
    case RecurYearly: return day + " " + MonthNameGenitive(entry.time.month);
    default: return std::string();
    }
}

TodayList MakeTodayList(const CalendarCollection& calendar, const SystemTime& now)
{
    TodayList list;
    list.day = now;
    const int todayNumber = WeekdayNumber(now.dayOfWeek);
    for (size_t i = 0; i < calendar.entries.size(); ++i) {
        const CalendarEntry& e = calendar.entries[i];
        if (e.deleted || e.IsDiary())
            continue;
        // The lists hold indices into calendar.entries, not copies.
        if (OccursToday(e, now))
            list.today.push_back(i);
        // A daily entry is always in the today list, and so is a weekly one
        // on its own weekday: neither is repeated among the reminders.
        if (e.recurrence != RecurDaily && e.ReminderOn() && !(e.recurrence == RecurWeekly && e.weekday == todayNumber)
            && OccursWithin(e, e.ReminderDays(), now))
            list.reminders.push_back(i);
    }
    // The today list opens sorted by type; entries of one type keep their
    // index order.
    std::stable_sort(list.today.begin(), list.today.end(),
                     [&](size_t a, size_t b) { return calendar.entries[a].type < calendar.entries[b].type; });
    return list;
}

SystemTime NextDay(const SystemTime& t)
{
    int year = t.year, month = t.month, day = t.day + 1;
    // An invalid month restarts at 1 January of the same year.
    if (month < 1 || month > 12) {
        month = 1;
        day = 1;
    } else if (day > RealMonthLength(year, month)) {
        day = 1;
        // Example: 31 December 2023 rolls over to 1 January 2024.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return MakeTime(year, month, day);
}

std::vector<TodayList> MakeAgenda(const CalendarCollection& calendar, const SystemTime& first, int days)
{
    std::vector<TodayList> agenda;
    if (days < 1)
        return agenda;
    agenda.reserve(static_cast<size_t>(days));
    // The time of day of first is dropped, and list i belongs to first plus i days.
    SystemTime day = MakeTime(first.year, first.month, first.day);
    for (int i = 0; i < days; ++i) {
        agenda.push_back(MakeTodayList(calendar, day));
        day = NextDay(day);
    }
    return agenda;
}

bool OccursToday(const CalendarEntry& entry)
{
    return OccursToday(entry, NowLocal());
}
bool OccursWithin(const CalendarEntry& entry, int days)
{
    return OccursWithin(entry, days, NowLocal());
}
bool IsAlarmDue(const CalendarEntry& entry)
{
    return IsAlarmDue(entry, NowLocal());
}
bool HasTodayItems(const CalendarCollection& calendar)
{
    return HasTodayItems(calendar, NowLocal());
}

} // namespace corvane
