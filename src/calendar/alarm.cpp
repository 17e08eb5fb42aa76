/*
 * Decides which planner entries a timer tick announces, and builds the alarm text. Tick remembers
 * the previous tick in last_ and checks each minute of today after it, up to the current one.
 * Prime sets last_ without checking, and the overload without a time reads the local clock.
 */
#include "calendar/alarm.h"

#include "base/text.h"
#include "calendar/daterules.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace corvane {
namespace {

auto MinuteKey(const SystemTime& t)
{
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute);
}

bool SameDay(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int MinuteOfDay(const SystemTime& t)
{
    return t.hour * 60 + t.minute;
}

} // namespace

std::string AlarmMessage(const CalendarEntry& entry)
{
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", entry.time.hour, entry.time.minute);
    // The box shows line feeds only.
    std::string description;
    // Only a carriage return followed by a line feed is dropped: "a\r\nb" becomes "a\nb", and a
    // lone carriage return stays.
    for (size_t i = 0; i < entry.description.size(); ++i)
        if (!(entry.description[i] == '\r' && i + 1 < entry.description.size() && entry.description[i + 1] == '\n'))
            description += entry.description[i];
    return Cp("Внимание! На ") + clock + Cp(" назначено задание:\n\nСобытие: ") + entry.name + Cp("\nОписание: ")
           + description;
}

void AlarmWatch::Prime(const SystemTime& at)
{
    hasLast_ = true;
    last_ = at;
}

std::vector<AlarmAnnouncement> AlarmWatch::Tick(const CalendarCollection& calendar, const SystemTime& now)
{
    // The minutes of today this tick answers for: (first, last].
    const int last = MinuteOfDay(now);
    int first = last - 1;
    // MinuteKey compares year, month, day, hour and minute in that order. Example: a previous tick
    // at 9:03 and now 9:07 gives (543, 547], that is 9:04 to 9:07. A second tick within 9:07 gives
    // (547, 547], which is empty. A previous tick yesterday gives (-1, 547], starting from
    // midnight.
    if (hasLast_ && MinuteKey(last_) <= MinuteKey(now))
        first = SameDay(last_, now) ? MinuteOfDay(last_) : -1;
    hasLast_ = true;
    last_ = now;

    std::vector<AlarmAnnouncement> due;
    for (size_t i = 0; i < calendar.entries.size(); ++i) {
        const CalendarEntry& e = calendar.entries[i];
        if (e.deleted || e.IsDiary() || e.time.hour > 23 || e.time.minute > 59)
            continue;
        const int minute = MinuteOfDay(e.time);
        if (minute <= first || minute > last)
            continue;
        SystemTime at = now;
        at.hour = e.time.hour;
        at.minute = e.time.minute;
        at.second = 0;
        at.milliseconds = 0;
        // at carries today's date with the entry's hour and minute, so only the recurrence test in
        // IsAlarmDue decides.
        if (IsAlarmDue(e, at))
            due.push_back({i, at});
    }
    // Entries were collected in index order, so the stable sort keeps that order within one
    // minute.
    std::stable_sort(due.begin(), due.end(), [](const AlarmAnnouncement& a, const AlarmAnnouncement& b) {
        return MinuteOfDay(a.due) < MinuteOfDay(b.due);
    });
    return due;
}

std::vector<AlarmAnnouncement> AlarmWatch::Tick(const CalendarCollection& calendar)
{
    return Tick(calendar, NowLocal());
}

} // namespace corvane
