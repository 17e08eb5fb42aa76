/*
 * Checks the calendar date rules against fixed dates: month lengths, Monday-based weekday numbers,
 * whether an entry occurs today or within N days, whether its alarm is due, the today and reminder
 * lists, and the day-by-day agenda. Planner and Weekly build entries whose stored year plays no
 * part. Each table of cases runs through a single rule, and Describe prints the inputs when an
 * expectation fails. Most tests pass the current time explicitly. One test installs a FixedClock
 * through ScopedClock and changes it with Set, so the overloads without a time argument see the
 * new day.
 */
#include "base/strings.h"
#include "base/text.h"
#include "calendar/daterules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;

namespace {

// Hour and minute default to 0 and weekday to 1, so cases that only test dates can leave them out.
// Day and month are narrowed straight into the uint16_t fields with no range check, which lets the
// tables store dates a month lacks, such as 31 April.
CalendarEntry Planner(int32_t recurrence, int day, int month, int hour = 0, int minute = 0, int weekday = 1)
{
    CalendarEntry e;
    e.time.year = 2020; // the year an entry was made in: never compared
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.time.hour = static_cast<uint16_t>(hour);
    e.time.minute = static_cast<uint16_t>(minute);
    e.recurrence = recurrence;
    e.weekday = weekday;
    return e;
}

// Day 1 and month 1 only fill the date fields; the weekly rules in these tables depend on weekday
// alone.
CalendarEntry Weekly(int weekday, int hour = 0, int minute = 0)
{
    return Planner(RecurWeekly, 1, 1, hour, minute, weekday);
}

// Streamed after a failed EXPECT so the message shows which entry the case was built from.
std::string Describe(const CalendarEntry& e)
{
    return "recurrence " + std::to_string(e.recurrence) + ", day " + std::to_string(e.time.day) + ", month "
           + std::to_string(e.time.month) + ", weekday " + std::to_string(e.weekday);
}

// Also prints dayOfWeek, because the weekday rules read that field rather than working it out from
// the date.
std::string Describe(const SystemTime& t)
{
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " "
           + std::to_string(t.hour) + ":" + std::to_string(t.minute) + " (dow " + std::to_string(t.dayOfWeek) + ")";
}

// The rule is a plain "every fourth year" test. 1900 and 2100 get 29 February here, while NextDay
// in the agenda test follows the real calendar.
TEST(CalendarRules, MonthLengthsUseTheCalendarsOwnLeapYearRule)
{
    // Lengths for 2027, a common year, indexed by month minus one.
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(CalendarMonthLength(2027, m), lengths[m - 1]) << m;
    EXPECT_EQ(CalendarMonthLength(2028, 2), 29);
    EXPECT_EQ(CalendarMonthLength(2100, 2), 29); // no century rule
    EXPECT_EQ(CalendarMonthLength(1900, 2), 29);
    EXPECT_EQ(CalendarMonthLength(2026, 2), 28);
    // A month outside 1..12 yields 0 rather than failing.
    EXPECT_EQ(CalendarMonthLength(2027, 0), 0);
    EXPECT_EQ(CalendarMonthLength(2027, 13), 0);
}

TEST(CalendarRules, WeekdayNumbersStartOnMonday)
{
    // Indexed by dayOfWeek, where 0 is Sunday, as the agenda test's Friday 1 January 2027 with
    // dayOfWeek 5 confirms. Sunday maps to 6 and Monday to 0, which is the numbering the weekday
    // field of an entry uses.
    const int expected[] = {6, 0, 1, 2, 3, 4, 5};
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(WeekdayNumber(d), expected[d]) << d;
}

// One row of the OccursToday table: a label, the entry, the moment to test and the expected
// answer.
struct DayCase {
    const char* what;
    CalendarEntry entry;
    SystemTime now;
    bool expected;
};

TEST(CalendarRules, OccursToday)
{
    // 13 December 2026 is a Sunday, weekday number 6. Monthly entries are not moved to the end of
    // a short month, so day 31 never matches 30 April. Once entries compare day and month only. A
    // brace-initialised SystemTime lists year, month, dayOfWeek, day, so {2027, 4, 6, 31} claims
    // day 31 of April.
    const std::vector<DayCase> cases = {
        {"daily, any day", Planner(RecurDaily, 3, 7), MakeTime(2026, 12, 13), true},
        {"weekly Sunday on a Sunday", Weekly(6), MakeTime(2026, 12, 13), true},
        {"weekly Monday on a Sunday", Weekly(0), MakeTime(2026, 12, 13), false},
        {"weekly Sunday on a Monday", Weekly(6), MakeTime(2026, 12, 14), false},
        {"weekly Wednesday on a Wednesday", Weekly(2), MakeTime(2026, 12, 16), true},
        {"weekly Wednesday on a Thursday", Weekly(2), MakeTime(2026, 12, 17), false},
        {"weekly with a weekday out of range", Weekly(7), MakeTime(2026, 12, 13), false},
        {"monthly, same day of another month", Planner(RecurMonthly, 5, 1), MakeTime(2027, 3, 5), true},
        {"monthly, another day", Planner(RecurMonthly, 5, 1), MakeTime(2027, 3, 6), false},
        {"monthly 31 in a month of 31 days", Planner(RecurMonthly, 31, 1), MakeTime(2027, 5, 31), true},
        {"monthly 31 on the last of April", Planner(RecurMonthly, 31, 1), MakeTime(2027, 4, 30), false},
        {"once, same day and month years later", Planner(RecurOnce, 5, 1), MakeTime(2031, 1, 5), true},
        {"once, same day of another month", Planner(RecurOnce, 5, 1), MakeTime(2031, 2, 5), false},
        {"yearly, its day", Planner(RecurYearly, 24, 12), MakeTime(2026, 12, 24), true},
        {"yearly, the day before", Planner(RecurYearly, 24, 12), MakeTime(2026, 12, 23), false},
        {"yearly 29 February in a leap year", Planner(RecurYearly, 29, 2), MakeTime(2028, 2, 29), true},
        {"yearly 29 February on 28 February", Planner(RecurYearly, 29, 2), MakeTime(2027, 2, 28), false},
        {"yearly 29 February on 1 March", Planner(RecurYearly, 29, 2), MakeTime(2027, 3, 1), false},
        // A clock claiming a day the month lacks still matches nothing.
        {"yearly 31 April on a claimed 31 April", Planner(RecurYearly, 31, 4), SystemTime {2027, 4, 6, 31}, false},
        {"once 30 February on a claimed 30 February", Planner(RecurOnce, 30, 2), SystemTime {2028, 2, 3, 30}, false},
        {"unknown recurrence", Planner(7, 5, 1), MakeTime(2027, 1, 5), false},
        {"negative recurrence", Planner(-1, 5, 1), MakeTime(2027, 1, 5), false},
    };
    // Each mismatch prints the label and both inputs, and the loop goes on to the remaining cases.
    for (const auto& c : cases)
        EXPECT_EQ(OccursToday(c.entry, c.now), c.expected)
            << c.what << ": " << Describe(c.entry) << " on " << Describe(c.now);
}

// days is N, the length of the look-ahead; -1 means no limit.
struct WithinCase {
    const char* what;
    CalendarEntry entry;
    SystemTime now;
    int days;
    bool expected;
};

// The cases show that the window starts tomorrow for monthly, yearly and once entries, so today
// never counts. Weekly entries match when the forward distance from today's weekday is at most N:
// from Wednesday, Tuesday is 6 days ahead and needs N = 6. Daily entries match for any N of at
// least 1. N = -1 accepts anything, even recurrence 99, while 0 and values below -1 reject
// everything.
TEST(CalendarRules, OccursWithin)
{
    const SystemTime jan5 = MakeTime(2027, 1, 5); // a Tuesday of a common year
    const SystemTime jan1 = MakeTime(2027, 1, 1); // a Friday
    const SystemTime dec31 = MakeTime(2026, 12, 31); // a Thursday
    const SystemTime wed = MakeTime(2026, 12, 16); // a Wednesday: weekday 2
    // Windows hold min(N, max(rest of month, next month's length)) days. From 5 January with N =
    // 31: rest 26, February 28, so 28 days, 6 January to 2 February. From 31 January: rest 0, so
    // February 1..28, which contains the 3rd but not the 30th. In 2100 the calendar's own rule
    // gives February 29 days, so 28 February still has 29 February tomorrow.
    const std::vector<WithinCase> cases = {
        {"no limit, any entry", Planner(99, 0, 0), jan5, -1, true},
        {"zero days, daily", Planner(RecurDaily, 5, 1), jan5, 0, false},
        {"zero days, weekly today", Weekly(1), jan5, 0, false},
        {"days below -1", Planner(RecurDaily, 5, 1), jan5, -2, false},
        {"daily", Planner(RecurDaily, 5, 1), jan5, 1, true},

        {"monthly today, one day", Planner(RecurMonthly, 5, 1), jan5, 1, false},
        {"monthly tomorrow, one day", Planner(RecurMonthly, 6, 1), jan5, 1, true},
        {"monthly the day after tomorrow, one day", Planner(RecurMonthly, 7, 1), jan5, 1, false},
        {"monthly 3rd from 5 January, 31 days (6 Jan - 2 Feb)", Planner(RecurMonthly, 3, 1), jan5, 31, false},
        {"monthly 2nd from 5 January, 31 days", Planner(RecurMonthly, 2, 1), jan5, 31, true},
        {"monthly 31 from 25 April, 7 days", Planner(RecurMonthly, 31, 1), MakeTime(2027, 4, 25), 7, false},
        {"monthly 31 from 25 May, 7 days", Planner(RecurMonthly, 31, 1), MakeTime(2027, 5, 25), 7, true},
        {"monthly 3rd from 31 January, 31 days", Planner(RecurMonthly, 3, 1), MakeTime(2027, 1, 31), 31, true},
        {"monthly 30th from 31 January, 31 days", Planner(RecurMonthly, 30, 1), MakeTime(2027, 1, 31), 31, false},

        {"yearly 2 February from 5 January, 31 days", Planner(RecurYearly, 2, 2), jan5, 31, true},
        {"yearly 3 February from 5 January, 31 days", Planner(RecurYearly, 3, 2), jan5, 31, false},
        {"yearly 6 January from 5 January, 31 days", Planner(RecurYearly, 6, 1), jan5, 31, true},
        {"yearly today is not in the window", Planner(RecurYearly, 5, 1), jan5, 31, false},
        {"once 2 February from 5 January, 31 days", Planner(RecurOnce, 2, 2), jan5, 31, true},
        {"once 3 February from 5 January, 31 days", Planner(RecurOnce, 3, 2), jan5, 31, false},
        {"yearly 31 January from 1 January, 31 days", Planner(RecurYearly, 31, 1), jan1, 31, true},
        {"yearly 1 February from 1 January, 31 days", Planner(RecurYearly, 1, 2), jan1, 31, false},
        {"yearly 3 January from 31 December, 7 days", Planner(RecurYearly, 3, 1), dec31, 7, true},
        {"yearly 7 January from 31 December, 7 days", Planner(RecurYearly, 7, 1), dec31, 7, true},
        {"yearly 8 January from 31 December, 7 days", Planner(RecurYearly, 8, 1), dec31, 7, false},
        {"yearly 31 December from 31 December, 7 days", Planner(RecurYearly, 31, 12), dec31, 7, false},
        {"yearly 10 January from 5 January, 5 days", Planner(RecurYearly, 10, 1), jan5, 5, true},
        {"yearly 11 January from 5 January, 5 days", Planner(RecurYearly, 11, 1), jan5, 5, false},
        {"yearly 29 February from 28 February 2027", Planner(RecurYearly, 29, 2), MakeTime(2027, 2, 28), 2, false},
        {"yearly 1 March from 28 February 2027", Planner(RecurYearly, 1, 3), MakeTime(2027, 2, 28), 2, true},
        {"yearly 29 February from 28 February 2028", Planner(RecurYearly, 29, 2), MakeTime(2028, 2, 28), 1, true},
        {"yearly 29 February from 28 February 2100", Planner(RecurYearly, 29, 2), MakeTime(2100, 2, 28), 1, true},
        {"yearly 31 April from 25 April", Planner(RecurYearly, 31, 4), MakeTime(2027, 4, 25), 31, false},
        {"yearly 1 May from 25 April", Planner(RecurYearly, 1, 5), MakeTime(2027, 4, 25), 31, true},
        {"once 30 February from 27 February 2028", Planner(RecurOnce, 30, 2), MakeTime(2028, 2, 27), 7, false},

        {"weekly today, one day", Weekly(2), wed, 1, true},
        {"weekly tomorrow, one day", Weekly(3), wed, 1, true},
        {"weekly in two days, one day", Weekly(4), wed, 1, false},
        {"weekly in two days, two days", Weekly(4), wed, 2, true},
        {"weekly yesterday, five days", Weekly(1), wed, 5, false},
        {"weekly yesterday, six days", Weekly(1), wed, 6, true},
        {"weekly Sunday from Monday, five days", Weekly(6), MakeTime(2026, 12, 14), 5, false},
        {"weekly Sunday from Monday, six days", Weekly(6), MakeTime(2026, 12, 14), 6, true},
        {"weekly Monday from Sunday, one day", Weekly(0), MakeTime(2026, 12, 13), 1, true},
        {"weekly with a weekday out of range", Weekly(9), wed, 7, false},

        {"unknown recurrence", Planner(5, 6, 1), jan5, 31, false},
    };
    // Passes days before now, the argument order OccursWithin takes.
    for (const auto& c : cases)
        EXPECT_EQ(OccursWithin(c.entry, c.days, c.now), c.expected)
            << c.what << ": " << Describe(c.entry) << ", N = " << c.days << ", on " << Describe(c.now);
}

TEST(CalendarRules, WindowCandidatesAreExactlyTheDaysAfterTodayUpToTheNextMonthsLength)
{
    // For every day of two years (one of them leap), a yearly entry on each
    // day of the year is within N days exactly when it is one of the first
    // min(N, max(rest of this month, length of the next month)) days after
    // today; a monthly entry likewise by its day alone.
    for (int year : {2027, 2028}) {
        // NextDay steps until the year changes, covering every date of 2027 and of 2028, a leap
        // year.
        for (SystemTime now = MakeTime(year, 1, 1); now.year == year; now = NextDay(now)) {
            // Days left in the current month after today; 0 on its last day.
            const int rest = CalendarMonthLength(now.year, now.month) - now.day;
            const int nextMonth = now.month == 12 ? 1 : now.month + 1;
            // December wraps to January of the next year, whose length is always 31.
            const int nextLength = CalendarMonthLength(now.month == 12 ? now.year + 1 : now.year, nextMonth);
            for (int n : {1, 5, 7, 31}) {
                // From 25 April 2027 with N = 31: rest 5, May 31, so count = min(31, 31) = 31,
                // namely 26..30 April and 1..26 May.
                const int count = std::min(n, std::max(rest, nextLength));
                std::vector<std::pair<int, int>> candidates; // day, month
                // The first rest candidates are later days of this month, and the others are
                // counted from 1 in the next month.
                for (int k = 1; k <= count; ++k)
                    candidates.emplace_back(k <= rest ? now.day + k : k - rest, k <= rest ? now.month : nextMonth);
                for (int month = 1; month <= 12; ++month)
                    for (int day = 1; day <= 31; ++day) {
                        // A yearly entry must match day and month; a monthly entry only the day.
                        bool want = false, wantMonthly = false;
                        for (const auto& [cd, cm] : candidates) {
                            want = want || (cd == day && cm == month);
                            wantMonthly = wantMonthly || cd == day;
                        }
                        // ASSERT_EQ stops the test at the first wrong date instead of reporting
                        // thousands of related failures.
                        ASSERT_EQ(OccursWithin(Planner(RecurYearly, day, month), n, now), want)
                            << day << "." << month << " N=" << n << " on " << Describe(now);
                        // The month is ignored for monthly entries, so they are checked once per
                        // day, on month 1.
                        if (month == 1) {
                            ASSERT_EQ(OccursWithin(Planner(RecurMonthly, day, 1), n, now), wantMonthly)
                                << "monthly " << day << " N=" << n << " on " << Describe(now);
                        }
                    }
            }
        }
    }
}

// One row of the IsAlarmDue table.
struct AlarmCase {
    const char* what;
    CalendarEntry entry;
    SystemTime now;
    bool expected;
};

TEST(CalendarRules, IsAlarmDue)
{
    // Hour and minute must match and seconds are ignored: 14:30:59 still fires. Once entries match
    // day and month in any year. Monthly and yearly entries are never due, even at their own day
    // and time, and a claimed 31 April does not fire either.
    const std::vector<AlarmCase> cases = {
        {"once, its minute years later", Planner(RecurOnce, 5, 1, 14, 30), MakeTime(2031, 1, 5, 14, 30, 59), true},
        {"once, a minute later", Planner(RecurOnce, 5, 1, 14, 30), MakeTime(2031, 1, 5, 14, 31), false},
        {"once, an hour later", Planner(RecurOnce, 5, 1, 14, 30), MakeTime(2031, 1, 5, 15, 30), false},
        {"once, next day", Planner(RecurOnce, 5, 1, 14, 30), MakeTime(2031, 1, 6, 14, 30), false},
        {"once, same day of another month", Planner(RecurOnce, 5, 1, 14, 30), MakeTime(2031, 2, 5, 14, 30), false},
        {"once 31 April on a claimed 31 April", Planner(RecurOnce, 31, 4, 8, 0), SystemTime {2027, 4, 6, 31, 8, 0},
         false},
        {"daily, any day", Planner(RecurDaily, 5, 1, 9, 5), MakeTime(2027, 7, 19, 9, 5), true},
        {"daily, other minute", Planner(RecurDaily, 5, 1, 9, 5), MakeTime(2027, 7, 19, 9, 10), false},
        {"weekly Sunday on a Sunday", Weekly(6, 10, 0), MakeTime(2026, 12, 13, 10, 0), true},
        {"weekly Sunday on a Saturday", Weekly(6, 10, 0), MakeTime(2026, 12, 12, 10, 0), false},
        {"monthly, its day and time", Planner(RecurMonthly, 5, 1, 10, 0), MakeTime(2027, 1, 5, 10, 0), false},
        {"yearly, its day and time", Planner(RecurYearly, 5, 1, 10, 0), MakeTime(2027, 1, 5, 10, 0), false},
        {"unknown recurrence", Planner(8, 5, 1, 10, 0), MakeTime(2027, 1, 5, 10, 0), false},
    };
    // Only the label is printed here; the label spells out the case.
    for (const auto& c : cases)
        EXPECT_EQ(IsAlarmDue(c.entry, c.now), c.expected) << c.what;

    // The reminder switch plays no part in the alarm.
    CalendarEntry daily = Planner(RecurDaily, 1, 1, 7, 45);
    daily.SetReminder(true, 3);
    EXPECT_TRUE(IsAlarmDue(daily, MakeTime(2027, 1, 1, 7, 45)));
}

// An empty collection has nothing due.
TEST(CalendarRules, HasTodayItems)
{
    const SystemTime now = MakeTime(2027, 1, 5, 12, 0);
    CalendarCollection calendar;
    EXPECT_FALSE(HasTodayItems(calendar, now));

    // Tomorrow's entry with the reminder switched off, or on with 0 days.
    CalendarEntry tomorrow = Planner(RecurYearly, 6, 1);
    calendar.Append(tomorrow);
    EXPECT_FALSE(HasTodayItems(calendar, now));
    // Later changes go through calendar.entries, which is what HasTodayItems reads.
    calendar.entries[0].SetReminder(true, 0);
    EXPECT_FALSE(HasTodayItems(calendar, now));
    calendar.entries[0].SetReminder(false, 3); // days set, switch off
    EXPECT_FALSE(HasTodayItems(calendar, now));
    calendar.entries[0].SetReminder(true, 1);
    EXPECT_TRUE(HasTodayItems(calendar, now));
    // A deleted flag hides the entry even with a valid reminder.
    calendar.entries[0].deleted = 1;
    EXPECT_FALSE(HasTodayItems(calendar, now));

    // A diary entry keeps recurrence "daily" from its defaults, and still
    // never counts; neither does a deleted entry due today.
    CalendarEntry diary;
    diary.type = DiaryEntryType;
    diary.time = now;
    calendar.Append(diary);
    CalendarEntry today = Planner(RecurOnce, 5, 1);
    today.deleted = 1;
    calendar.Append(today);
    EXPECT_FALSE(HasTodayItems(calendar, now));

    // The same entry appended again without the flag counts; the earlier deleted copy stays in the
    // collection.
    today.deleted = 0;
    calendar.Append(today);
    EXPECT_TRUE(HasTodayItems(calendar, now));
}

TEST(CalendarRules, RulesWithoutNowAskTheInstalledClock)
{
    // Every call below that has no time argument reads this clock while the ScopedClock is alive.
    FixedClock clock(MakeTime(2026, 12, 13, 10, 0)); // a Sunday
    ScopedClock use(clock);
    const CalendarEntry sunday = Weekly(6, 10, 0);
    EXPECT_TRUE(OccursToday(sunday));
    EXPECT_TRUE(IsAlarmDue(sunday));
    // From Sunday 13 December, 14 December is tomorrow and inside a 1-day window.
    EXPECT_TRUE(OccursWithin(Planner(RecurYearly, 14, 12), 1));
    CalendarCollection calendar;
    calendar.Append(sunday);
    EXPECT_TRUE(HasTodayItems(calendar));

    // Set changes the time the installed clock reports without reinstalling it. On Monday the 14th
    // is today, which the window leaves out, and the Sunday entry no longer occurs.
    clock.Set(MakeTime(2026, 12, 14, 10, 0)); // Monday
    EXPECT_FALSE(OccursToday(sunday));
    EXPECT_FALSE(IsAlarmDue(sunday));
    EXPECT_FALSE(OccursWithin(Planner(RecurYearly, 14, 12), 1));
    EXPECT_FALSE(HasTodayItems(calendar));
}

// FormatEntryDate returns text in code page 1251, so the result is converted before it is compared
// with UTF-8 literals. Once entries show day, month name and time; daily only the time; weekly the
// weekday and time; monthly the day number only; yearly day and month. Day 31 of April prints as
// stored. An unknown recurrence gives an empty string.
TEST(CalendarRules, FormatEntryDate)
{
    const struct {
        CalendarEntry entry;
        const char* utf8;
    } cases[] = {
        {Planner(RecurOnce, 5, 1, 14, 30), "5 Января, 14:30"},
        {Planner(RecurOnce, 31, 4, 0, 0), "31 Апреля, 00:00"},
        {Planner(RecurDaily, 5, 1, 9, 5), "09:05"},
        {Weekly(2, 9, 5), "Среда, 09:05"},
        {Weekly(6, 23, 55), "Воскресенье, 23:55"},
        {Planner(RecurMonthly, 5, 1, 14, 30), "5 числа"},
        {Planner(RecurMonthly, 31, 1), "31 числа"},
        {Planner(RecurYearly, 24, 12, 18, 30), "24 Декабря"},
        {Planner(RecurYearly, 29, 2), "29 Февраля"},
        {Planner(5, 5, 1, 14, 30), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(FormatEntryDate(c.entry)), c.utf8);
}

// ---- The today list -----------------------------------------------------------

CalendarEntry Named(CalendarEntry e, const char* name, int type = 0)
{
    // The type defaults to 0, and the dialog list orders today's rows by type.
    e.name = name;
    e.type = type;
    return e;
}

TEST(TodayList, TodayAndRemindersFollowTheDialogsRules)
{
    // Wednesday 16 December 2026, 08:00.
    const SystemTime now = MakeTime(2026, 12, 16, 8, 0); // Wednesday, weekday 2
    CalendarCollection c;
    // Returns the index Append gives, which the expectations refer to. The reminder is only set
    // when asked for, so entries default to the switch off.
    auto add = [&](CalendarEntry e, bool reminder = false, int days = 0) {
        if (reminder)
            e.SetReminder(true, days);
        return c.Append(e);
    };
    const size_t weeklyToday = add(Named(Weekly(2), "weekly today", 3), true, 7);
    const size_t dailyReminder = add(Named(Planner(RecurDaily, 1, 1), "daily", 1), true, 7);
    const size_t weeklyTomorrow = add(Named(Weekly(3), "weekly tomorrow", 2), true, 1);
    const size_t monthlyTomorrow = add(Named(Planner(RecurMonthly, 17, 1), "monthly tomorrow"), true, 1);
    const size_t yearlyTomorrow = add(Named(Planner(RecurYearly, 17, 12), "yearly tomorrow"), true, 1);
    const size_t onceTomorrow = add(Named(Planner(RecurOnce, 17, 12), "once tomorrow"), true, 1);
    const size_t onceToday = add(Named(Planner(RecurOnce, 16, 12), "once today", 2), true, 1);
    add(Named(Planner(RecurYearly, 17, 12), "tomorrow, reminder off"));
    add(Named(Planner(RecurYearly, 17, 12), "tomorrow, 0 days"), true, 0);
    // 20 December is 4 days ahead, beyond a 3-day reminder, while 19 December at 3 days is inside
    // it.
    add(Named(Planner(RecurYearly, 20, 12), "too far"), true, 3);
    const size_t inWindow = add(Named(Planner(RecurYearly, 19, 12), "in three days"), true, 3);
    CalendarEntry gone = Named(Planner(RecurDaily, 1, 1), "deleted");
    gone.deleted = 1;
    add(gone);
    CalendarEntry diary;
    diary.type = DiaryEntryType;
    diary.time = now;
    add(diary, true, 7);
    const size_t monthlyToday = add(Named(Planner(RecurMonthly, 16, 1), "monthly today", 1));

    // Entries due today go to today even if their reminder is on. Reminders hold only entries that
    // are not due today and fall inside their reminder window. The switch off, 0 days, deleted
    // entries and the diary entry appear in neither list.
    const TodayList list = MakeTodayList(c, now);
    // By type; entries of type 1 in index order, then 2, then 3.
    EXPECT_EQ(list.today, (std::vector<size_t> {dailyReminder, monthlyToday, onceToday, weeklyToday}));
    // Reminders stay in index order whatever the type: the type-2 weekly entry comes before the
    // type-0 ones.
    EXPECT_EQ(list.reminders,
              (std::vector<size_t> {weeklyTomorrow, monthlyTomorrow, yearlyTomorrow, onceTomorrow, inWindow}));
    EXPECT_FALSE(list.Empty());
    EXPECT_TRUE(HasTodayItems(c, now));
}

TEST(TodayList, HasTodayItemsHoldsExactlyWhenTheListHasRows)
{
    // One entry of every kind and reminder for a spread of days; over two
    // years the quick answer and the full list always agree.
    CalendarCollection c;
    // 40 entries cycle through four kinds. Reminders are on for two of every three, with days i %
    // 8, so some have 0 days. Dates spread over months and weekdays so that some days match and
    // some do not.
    for (int i = 0; i < 40; ++i) {
        const int32_t kinds[] = {RecurOnce, RecurWeekly, RecurMonthly, RecurYearly};
        CalendarEntry e = Planner(kinds[i % 4], 1 + (i * 7) % 31, 1 + (i * 5) % 12, 0, 0, i % 7);
        if (i % 3)
            e.SetReminder(true, i % 8);
        c.Append(e);
    }
    int nonEmpty = 0;
    // Covers 2027 and 2028, including a leap day.
    for (SystemTime day = MakeTime(2027, 1, 1); day.year < 2029; day = NextDay(day)) {
        const bool has = HasTodayItems(c, day);
        ASSERT_EQ(has, !MakeTodayList(c, day).Empty()) << Describe(day);
        nonEmpty += has;
    }
    // Guards against both answers agreeing only because nothing is ever due.
    EXPECT_GT(nonEmpty, 0);
}

TEST(TodayList, AgendaWalksRealDatesAcrossMonthsAndYears)
{
    CalendarCollection c;
    c.Append(Named(Planner(RecurYearly, 1, 1), "new year"));
    c.Append(Named(Planner(RecurYearly, 29, 2), "leap day"));

    // Three days from 30 December. Each day is the date alone: the 17:45 of the start is dropped,
    // as the equality with MakeTime(2026, 12, 30) shows.
    const auto agenda = MakeAgenda(c, MakeTime(2026, 12, 30, 17, 45), 3);
    ASSERT_EQ(agenda.size(), 3u);
    EXPECT_EQ(agenda[0].day, MakeTime(2026, 12, 30));
    EXPECT_EQ(agenda[1].day, MakeTime(2026, 12, 31));
    EXPECT_EQ(agenda[2].day, MakeTime(2027, 1, 1));
    // NextDay fills dayOfWeek as well as the date.
    EXPECT_EQ(agenda[2].day.dayOfWeek, 5); // Friday
    EXPECT_TRUE(agenda[0].Empty());
    // Each day carries the today list for that date; index 0 is the new year entry.
    EXPECT_EQ(agenda[2].today, (std::vector<size_t> {0}));

    // 2100 has no 29 February in the real calendar: the walk goes from
    // 28 February to 1 March; 2028 has one.
    EXPECT_EQ(NextDay(MakeTime(2100, 2, 28)), MakeTime(2100, 3, 1));
    // 29 February 2028 exists, so the leap day entry shows up on the second day.
    const auto leap = MakeAgenda(c, MakeTime(2028, 2, 28), 2);
    EXPECT_EQ(leap[1].day, MakeTime(2028, 2, 29));
    EXPECT_EQ(leap[1].today, (std::vector<size_t> {1}));

    // A length of 0 gives no days at all.
    EXPECT_TRUE(MakeAgenda(c, MakeTime(2027, 1, 1), 0).empty());
    // 2027 has 365 days, so the 366th day from 1 January 2027 is 1 January 2028.
    EXPECT_EQ(MakeAgenda(c, MakeTime(2027, 1, 1), 366).back().day, MakeTime(2028, 1, 1));
}

TEST(TodayList, TextsOfTheDialog)
{
    // Str returns code page 1251 text, converted for comparison.
    EXPECT_EQ(Cp1251ToUtf8(Str(IDS_NO_TASKS_TODAY)), "На сегодня заданий и напоминаний нет!");
    EXPECT_EQ(Cp1251ToUtf8(Str(IDS_NO_TASK_DESCRIPTION)), "(Описание задания отсутствует)");
}

} // namespace
