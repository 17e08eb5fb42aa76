// The alarm of planner entries: which entries a tick of a book's one-minute
// timer announces, and the text it shows.
#pragma once

#include "base/timestamp.h"
#include "calendar/calendar.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// "Внимание! На 9:05 назначено задание:\n\nСобытие: ...\nОписание: ..."
// (Windows-1251). The minute always has two digits, so that 9:05 cannot be
// read as 9:50; the description's line breaks become line feeds.
std::string AlarmMessage(const CalendarEntry& entry);

struct AlarmAnnouncement {
    size_t index = 0; // into the collection
    SystemTime due; // the day and minute the alarm belongs to
};

// Watches one book's calendar: fed the ticks of the timer, it answers which
// entries to announce, in the order of their alarm minute and, within one
// minute, in index order (deleted and diary entries never).
//
// A tick checks its own minute and every minute of the same day since the
// previous tick. So an alarm whose minute passed without a tick (the
// computer slept, the program was busy, the timer came a little late) is
// announced at the next tick rather than never; when the previous tick was
// on an earlier day, the minutes of the day up to this tick are checked.
// No minute is checked twice, so nothing is announced twice, even when two
// ticks fall into one minute. When the clock has gone back, only the tick's
// own minute is checked.
class AlarmWatch {
public:
    std::vector<AlarmAnnouncement> Tick(const CalendarCollection& calendar, const SystemTime& now);
    // At the time of the installed clock.
    std::vector<AlarmAnnouncement> Tick(const CalendarCollection& calendar);

    // Forgets the previous tick: the next one checks its own minute only.
    void Reset() { hasLast_ = false; }
    // Counts `at` as checked already, as when the timer starts.
    void Prime(const SystemTime& at);

private:
    bool hasLast_ = false;
    SystemTime last_;
};

} // namespace corvane
