#include "base/text.h"
#include "base/timestamp.h"
#include "calendar/alarm.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace corvane;

namespace {

CalendarEntry Planner(int32_t recurrence, int day, int month, int hour, int minute, int weekday = 1)
{
    CalendarEntry e;
    e.time.year = 2020; // the year the entry was made in: never compared
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.time.hour = static_cast<uint16_t>(hour);
    e.time.minute = static_cast<uint16_t>(minute);
    e.recurrence = recurrence;
    e.weekday = weekday;
    return e;
}

CalendarEntry Daily(int hour, int minute)
{
    return Planner(RecurDaily, 1, 1, hour, minute);
}

CalendarCollection Of(std::vector<CalendarEntry> entries)
{
    CalendarCollection c;
    c.entries = std::move(entries);
    return c;
}

std::vector<size_t> Indices(const std::vector<AlarmAnnouncement>& due)
{
    std::vector<size_t> out;
    for (const auto& a : due)
        out.push_back(a.index);
    return out;
}

struct SingleTickCase {
    const char* what;
    CalendarEntry entry;
    SystemTime now;
    bool announced;
};

// One tick of a fresh watch checks its own minute by the entry's rule.
TEST(AlarmWatch, OneTickAnnouncesByTheRecurrenceRule)
{
    SystemTime april31 = MakeTime(2027, 4, 30, 10, 0);
    april31.day = 31; // a day the month lacks: a clock never says so, the rule must hold anyway
    const SingleTickCase cases[] = {
        {"once, its day and minute", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2027, 3, 5, 14, 30, 12), true},
        {"once, in a later year", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2031, 3, 5, 14, 30), true},
        {"once, another day", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2027, 3, 6, 14, 30), false},
        {"once, another month", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2027, 4, 5, 14, 30), false},
        {"once, a minute later", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2027, 3, 5, 14, 31), false},
        {"once, an hour later", Planner(RecurOnce, 5, 3, 14, 30), MakeTime(2027, 3, 5, 15, 30), false},
        {"daily", Daily(7, 5), MakeTime(2027, 3, 8, 7, 5), true},
        {"daily, other minute", Daily(7, 5), MakeTime(2027, 3, 8, 7, 10), false},
        {"weekly Sunday on a Sunday", Planner(RecurWeekly, 1, 1, 9, 0, 6), MakeTime(2027, 3, 7, 9, 0), true},
        {"weekly Sunday on a Monday", Planner(RecurWeekly, 1, 1, 9, 0, 6), MakeTime(2027, 3, 8, 9, 0), false},
        {"weekly Monday on a Monday", Planner(RecurWeekly, 1, 1, 9, 0, 0), MakeTime(2027, 3, 8, 9, 0), true},
        {"weekly Friday on a Friday", Planner(RecurWeekly, 1, 1, 9, 0, 4), MakeTime(2027, 3, 5, 9, 0), true},
        {"weekly, weekday out of range", Planner(RecurWeekly, 1, 1, 9, 0, 7), MakeTime(2027, 3, 7, 9, 0), false},
        {"monthly never rings", Planner(RecurMonthly, 5, 3, 14, 30), MakeTime(2027, 3, 5, 14, 30), false},
        {"yearly never rings", Planner(RecurYearly, 5, 3, 14, 30), MakeTime(2027, 3, 5, 14, 30), false},
        {"unknown recurrence", Planner(9, 5, 3, 14, 30), MakeTime(2027, 3, 5, 14, 30), false},
        {"29 February in a leap year", Planner(RecurOnce, 29, 2, 12, 0), MakeTime(2028, 2, 29, 12, 0), true},
        {"29 February, 1 March of a common year", Planner(RecurOnce, 29, 2, 12, 0), MakeTime(2027, 3, 1, 12, 0), false},
        {"31 April never rings", Planner(RecurOnce, 31, 4, 10, 0), april31, false},
        {"31 April, not on 1 May", Planner(RecurOnce, 31, 4, 10, 0), MakeTime(2027, 5, 1, 10, 0), false},
        {"hour out of range", Daily(24, 0), MakeTime(2027, 3, 8, 0, 0), false},
    };
    for (const auto& c : cases) {
        AlarmWatch watch;
        const auto due = watch.Tick(Of({c.entry}), c.now);
        EXPECT_EQ(due.size(), c.announced ? 1u : 0u) << c.what;
        if (!due.empty()) {
            EXPECT_EQ(due[0].index, 0u) << c.what;
            EXPECT_EQ(due[0].due.hour, c.entry.time.hour) << c.what;
            EXPECT_EQ(due[0].due.minute, c.entry.time.minute) << c.what;
            EXPECT_EQ(due[0].due.day, c.now.day) << c.what;
        }
    }
}

TEST(AlarmWatch, SkipsDeletedAndDiaryEntriesAndKeepsIndexOrderWithinAMinute)
{
    CalendarEntry deleted = Daily(8, 0);
    deleted.deleted = 1;
    CalendarEntry diary = Daily(8, 0);
    diary.type = DiaryEntryType;
    const CalendarCollection calendar =
        Of({Daily(8, 0), deleted, diary, Planner(RecurWeekly, 1, 1, 8, 0, 0), Daily(8, 5), Daily(8, 0)});
    AlarmWatch watch;
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 8, 8, 0))), (std::vector<size_t> {0, 3, 5}));
}

// The missed minutes: every minute of today since the previous tick is
// checked by the next one, in the order of the alarms' minutes.
TEST(AlarmWatch, AnnouncesTheMinutesOfTodaySinceThePreviousTick)
{
    const CalendarCollection calendar = Of({
        Daily(10, 30), // 0: the tick's own minute
        Daily(10, 0), // 1: the previous tick's minute, checked then
        Daily(10, 10), // 2: in the gap
        Planner(RecurWeekly, 1, 1, 10, 20, 0), // 3: Monday, in the gap
        Planner(RecurWeekly, 1, 1, 10, 20, 1), // 4: Tuesday
        Planner(RecurMonthly, 8, 3, 10, 15), // 5: no alarm
        Planner(RecurOnce, 8, 3, 10, 5), // 6: today, in the gap
        Planner(RecurOnce, 9, 3, 10, 5), // 7: tomorrow
        Daily(10, 35), // 8: after the tick
    });
    AlarmWatch watch;
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 8, 10, 0, 40))), (std::vector<size_t> {1}));
    // The computer slept half an hour.
    const auto due = watch.Tick(calendar, MakeTime(2027, 3, 8, 10, 30, 2));
    EXPECT_EQ(Indices(due), (std::vector<size_t> {6, 2, 3, 0}));
    ASSERT_EQ(due.size(), 4u);
    EXPECT_EQ(due[0].due.minute, 5);
    EXPECT_EQ(due[3].due.minute, 30);
    EXPECT_EQ(due[3].due.dayOfWeek, 1); // the tick's day, Monday
}

TEST(AlarmWatch, AGapAcrossMidnightAnnouncesOnlyTodaysPart)
{
    const CalendarCollection calendar = Of({
        Daily(23, 55), // 0: yesterday's part of the gap
        Daily(0, 5), // 1: today's part
        Planner(RecurOnce, 2, 3, 0, 0), // 2: today at midnight
        Planner(RecurOnce, 1, 3, 23, 58), // 3: yesterday's, missed
        Daily(0, 10), // 4: the tick's minute
        Daily(0, 15), // 5: later
        Planner(RecurWeekly, 1, 1, 0, 7, 1), // 6: Tuesday 2 March, in today's part
    });
    AlarmWatch watch;
    EXPECT_TRUE(watch.Tick(calendar, MakeTime(2027, 3, 1, 23, 50)).empty());
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 2, 0, 10))), (std::vector<size_t> {2, 1, 6, 4}));
    // A gap of several days: today's minutes only, each once.
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 5, 0, 12))), (std::vector<size_t> {1, 4}));
}

TEST(AlarmWatch, NeverAnnouncesAMinuteTwice)
{
    const CalendarCollection calendar = Of({Daily(9, 0), Daily(9, 1)});
    AlarmWatch watch;
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 8, 9, 0, 1))), (std::vector<size_t> {0}));
    // A second tick in the same minute (a timer come early, a tick that
    // arrives while a message box is open).
    EXPECT_TRUE(watch.Tick(calendar, MakeTime(2027, 3, 8, 9, 0, 59)).empty());
    // A tick a little late skips no minute either.
    AlarmWatch late;
    EXPECT_EQ(Indices(late.Tick(calendar, MakeTime(2027, 3, 8, 8, 59, 59))), (std::vector<size_t> {}));
    EXPECT_EQ(Indices(late.Tick(calendar, MakeTime(2027, 3, 8, 9, 1, 0))), (std::vector<size_t> {0, 1}));
}

// A timer ticking every minute for two days announces each alarm once a
// day; ticking every seven minutes announces the same, only later (the
// last tick of a day falls on 23:55).
TEST(AlarmWatch, TicksOfAnyPeriodAnnounceEachAlarmOncePerDay)
{
    const CalendarCollection calendar = Of({
        Daily(0, 0),
        Daily(13, 45),
        Daily(23, 55),
        Planner(RecurOnce, 9, 3, 6, 30),
        Planner(RecurWeekly, 1, 1, 12, 0, 1), // Tuesday 9 March
        Planner(RecurYearly, 9, 3, 12, 0),
    });
    for (int period : {1, 7}) {
        AlarmWatch watch;
        std::map<size_t, int> count;
        const int64_t start = ToCalendarTime(MakeTime(2027, 3, 8, 0, 0, 30));
        for (int64_t t = start; t < start + 2 * 86400; t += 60 * period)
            for (const auto& a : watch.Tick(calendar, FromCalendarTime(t)))
                ++count[a.index];
        EXPECT_EQ(count, (std::map<size_t, int> {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}})) << "period " << period;
    }
}

TEST(AlarmWatch, ClockGoneBackChecksTheTickMinuteOnlyAndPrimeCountsAsChecked)
{
    const CalendarCollection calendar = Of({Daily(10, 0), Daily(10, 10), Daily(10, 31)});
    AlarmWatch watch;
    watch.Tick(calendar, MakeTime(2027, 3, 8, 10, 30));
    EXPECT_EQ(Indices(watch.Tick(calendar, MakeTime(2027, 3, 8, 10, 0))), (std::vector<size_t> {0}));

    AlarmWatch primed;
    primed.Prime(MakeTime(2027, 3, 8, 10, 30, 45));
    EXPECT_EQ(Indices(primed.Tick(calendar, MakeTime(2027, 3, 8, 10, 31, 45))), (std::vector<size_t> {2}));
    primed.Reset();
    EXPECT_EQ(Indices(primed.Tick(calendar, MakeTime(2027, 3, 8, 10, 31, 50))), (std::vector<size_t> {2}));
}

TEST(AlarmWatch, TickWithoutATimeAsksTheInstalledClock)
{
    FixedClock clock(MakeTime(2027, 3, 8, 7, 5));
    ScopedClock installed(clock);
    AlarmWatch watch;
    EXPECT_EQ(Indices(watch.Tick(Of({Daily(7, 5)}))), (std::vector<size_t> {0}));
}

TEST(AlarmMessage, NamesTheTimeTheEventAndItsDescription)
{
    CalendarEntry e = Daily(9, 5);
    e.name = Cp("Позвонить врачу");
    e.description = Cp("Записаться\r\nна приём");
    EXPECT_EQ(Cp1251ToUtf8(AlarmMessage(e)),
              "Внимание! На 9:05 назначено задание:\n\nСобытие: Позвонить врачу\nОписание: Записаться\nна приём");
    EXPECT_EQ(Cp1251ToUtf8(AlarmMessage(Daily(14, 30))),
              "Внимание! На 14:30 назначено задание:\n\nСобытие: \nОписание: ");
}

} // namespace
