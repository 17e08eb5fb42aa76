// The date rules of planner entries: does an entry fall on today, within the
// next N days, is its alarm due this minute; the date text of the lists; and
// the contents of the today list for a given day.
//
// The calendar keeps its own month lengths: February has 29 days in every
// year divisible by 4 (there is no century rule), April, June, September and
// November have 30, the other months 31. Weekdays are numbered from Monday
// (0) to Sunday (6). Every rule that takes no "now" asks the installed clock.
#pragma once

#include "base/timestamp.h"
#include "calendar/calendar.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// Length of a month (1-12) by the calendar's own rule; 0 for a month
// outside 1-12.
int CalendarMonthLength(int year, int month);

// The weekday number (0 = Monday ... 6 = Sunday) of a system day of week
// (0 = Sunday ... 6 = Saturday).
int WeekdayNumber(int systemDayOfWeek);

// True when the planner entry falls on the day of `now`.
bool OccursToday(const CalendarEntry& entry, const SystemTime& now);
bool OccursToday(const CalendarEntry& entry);

// True when the planner entry falls within the `days` days after the day of
// `now` (today itself is not one of them, except for weekly entries).
// days = -1: always; days = 0 (or any other value below -1): never.
bool OccursWithin(const CalendarEntry& entry, int days, const SystemTime& now);
bool OccursWithin(const CalendarEntry& entry, int days);

// True when the entry's alarm belongs to the minute of `now`. Monthly and
// yearly entries have no alarm.
bool IsAlarmDue(const CalendarEntry& entry, const SystemTime& now);
bool IsAlarmDue(const CalendarEntry& entry);

// True when some live planner entry is due today or has its reminder window
// over today: exactly when the today list has something to show.
bool HasTodayItems(const CalendarCollection& calendar, const SystemTime& now);
bool HasTodayItems(const CalendarCollection& calendar);

// The date text of the planner and today lists (Windows-1251), for example
// "5 Января, 14:30", "14:30", "Среда, 09:05", "5 числа", "5 Января".
std::string FormatEntryDate(const CalendarEntry& entry);

// What the today list shows for one day: indices into the collection.
struct TodayList {
    SystemTime day; // the date the list was made for
    std::vector<size_t> today; // entries due that day, in the list's order (by type)
    std::vector<size_t> reminders; // entries whose reminder covers that day, in index order

    bool Empty() const { return today.empty() && reminders.empty(); }
};

// The today list for the day of `now`.
TodayList MakeTodayList(const CalendarCollection& calendar, const SystemTime& now);

// The today lists of `days` consecutive days starting with the day of
// `first` (days below 1 give none).
std::vector<TodayList> MakeAgenda(const CalendarCollection& calendar, const SystemTime& first, int days);

// The day after `t` (date only, time of day cleared, day of week set), by
// the real calendar.
SystemTime NextDay(const SystemTime& t);

} // namespace corvane
