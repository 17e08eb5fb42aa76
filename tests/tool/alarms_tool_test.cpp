// corvane-book alarms, run on a saved book as a user would.
#include "book/bookfile.h"
#include "base/text.h"
#include "calendar/calendar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane;

namespace {

int RunTool(const std::string& args, std::string& out)
{
    // Only standard output is captured; the tests discard standard error themselves.
    return test::RunCommand(std::string(CORVANE_BOOK_TOOL) + " " + args, out);
}

CalendarEntry Entry(int32_t recurrence, int day, int month, int hour, int minute, const char* utf8Name)
{
    CalendarEntry e;
    // Pinned to the given month and day of 2026 at hour:minute, with dayOfWeek cleared. Unlike the
    // agenda helper, type keeps its default.
    e.time = MakeTime(2026, 1, 1, hour, minute);
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.time.dayOfWeek = 0;
    e.name = Cp(utf8Name);
    e.recurrence = recurrence;
    return e;
}

// 2 March 2027 is a Tuesday.
std::string SaveAlarmBook(const test::TempDir& dir, const std::string& password)
{
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    doc.password = password;
    // The trailing numbers are the indexes printed in the second output column. The deleted entry
    // is dropped on save, so the entry appended after it is numbered 4.
    doc.calendar.Append(Entry(RecurDaily, 1, 1, 9, 0, "Зарядка")); // 0
    // A one-off on 2 March at 00:05; only ranges covering that date and minute announce it.
    doc.calendar.Append(Entry(RecurOnce, 2, 3, 0, 5, "После полуночи")); // 1
    CalendarEntry weekly = Entry(RecurWeekly, 1, 1, 10, 10, "Планёрка"); // 2
    // With weekday 1, the expected outputs show it on Tuesday 2 March 2027 but not on Wednesday 3
    // March.
    weekly.weekday = 1;
    doc.calendar.Append(weekly);
    // Due at 10:00 on 2 March, yet absent from kEveryMinute, whose range covers that minute.
    doc.calendar.Append(Entry(RecurMonthly, 2, 3, 10, 0, "Оплата")); // 3: no alarm
    CalendarEntry gone = Entry(RecurDaily, 1, 1, 9, 0, "Удалено"); // not stored
    gone.deleted = 1;
    doc.calendar.Append(gone);
    // The tab in the name is printed as a space, which keeps the three tab-separated output
    // columns intact.
    doc.calendar.Append(Entry(RecurDaily, 1, 1, 9, 5, "Звонок\tмаме")); // 4 after the save
    const std::string path = dir.file("Будильник.cvb");
    SetBookDiagnostics([](const std::string&) {});
    EXPECT_TRUE(SaveBook(doc, path));
    SetBookDiagnostics({});
    return path;
}

// Each line holds minute, index and name separated by tabs, in time order. The daily alarms of 1
// March fall before --from, so only 2 March appears.
const char* const kEveryMinute = "2027-03-02 00:05\t1\tПосле полуночи\n"
                                 "2027-03-02 09:00\t0\tЗарядка\n"
                                 "2027-03-02 09:05\t4\tЗвонок маме\n"
                                 "2027-03-02 10:10\t2\tПланёрка\n";

TEST(AlarmsTool, AnnouncesEachAlarmInItsMinute)
{
    test::TempDir dir;
    const std::string book = SaveAlarmBook(dir, "");
    std::string out;
    // --from and --to take a date and an HH:MM time, quoted because of the space between them.
    ASSERT_EQ(RunTool("alarms '" + book + "' --from '2027-03-01 23:58' --to '2027-03-02 10:15'", out), 0) << out;
    EXPECT_EQ(out, kEveryMinute);
    // Both ends belong to the range.
    ASSERT_EQ(RunTool("alarms '" + book + "' --from '2027-03-02 09:00' --to '2027-03-02 09:05'", out), 0) << out;
    // 09:00 and 09:05 are exactly the two ends, and both alarms are printed.
    EXPECT_EQ(out, "2027-03-02 09:00\t0\tЗарядка\n2027-03-02 09:05\t4\tЗвонок маме\n");
    // Wednesday: the weekly and the one-off entry stay quiet.
    ASSERT_EQ(RunTool("alarms '" + book + "' --from '2027-03-03 00:00' --to '2027-03-03 23:59'", out), 0) << out;
    // On Wednesday only the two daily entries remain.
    EXPECT_EQ(out, "2027-03-03 09:00\t0\tЗарядка\n2027-03-03 09:05\t4\tЗвонок маме\n");
}

TEST(AlarmsTool, ASparseTimerStillAnnouncesTodaysMissedMinutesOnce)
{
    test::TempDir dir;
    const std::string book = SaveAlarmBook(dir, "");
    std::string out;
    // Ticks fall at 08:56, 09:03, 09:10 and so on, and each alarm is announced at the first tick
    // at or after its minute. So 09:00 comes at 09:03, 09:05 at 09:10, and 10:10 at 10:13 (08:56
    // plus 11 × 7 minutes). The 00:05 alarm lies before --from and is not announced.
    ASSERT_EQ(RunTool("alarms '" + book + "' --from '2027-03-02 08:56' --to '2027-03-02 10:15' --tick 7", out), 0)
        << out;
    EXPECT_EQ(out, "2027-03-02 09:03\t0\tЗарядка\n"
                   "2027-03-02 09:10\t4\tЗвонок маме\n"
                   "2027-03-02 10:13\t2\tПланёрка\n");
    // A tick once a day at noon: the morning's alarms come at noon, the one
    // of the evening before is not announced the next day.
    ASSERT_EQ(RunTool("alarms '" + book + "' --from '2027-03-01 12:00' --to '2027-03-03 12:00' --tick 1440", out), 0)
        << out;
    // Ticks fall at noon on 1, 2 and 3 March. The first is the start of the range and announces
    // nothing. The second announces all of 2 March up to noon in time order. The third gives only
    // the two daily alarms, because the weekly one is Tuesday's and the one-off has passed.
    EXPECT_EQ(out, "2027-03-02 12:00\t1\tПосле полуночи\n"
                   "2027-03-02 12:00\t0\tЗарядка\n"
                   "2027-03-02 12:00\t4\tЗвонок маме\n"
                   "2027-03-02 12:00\t2\tПланёрка\n"
                   "2027-03-03 12:00\t0\tЗарядка\n"
                   "2027-03-03 12:00\t4\tЗвонок маме\n");
}

TEST(AlarmsTool, ProtectedBook)
{
    test::TempDir dir;
    const std::string book = SaveAlarmBook(dir, Cp("ключ"));
    std::string out;
    // Standard input is /dev/null, so the password can only come from --password; the output must
    // match that of the unprotected book.
    ASSERT_EQ(
        RunTool("alarms '" + book + "' --password 'ключ' --from '2027-03-01 23:58' --to '2027-03-02 10:15' </dev/null",
                out),
        0)
        << out;
    EXPECT_EQ(out, kEveryMinute);
    // A wrong password exits with 1 and prints no alarm.
    EXPECT_EQ(RunTool("alarms '" + book
                          + "' --password wrong --from '2027-03-02 09:00' --to '2027-03-02 09:00' "
                            "2>/dev/null",
                      out),
              1);
    EXPECT_EQ(out, "");
}

TEST(AlarmsTool, RefusesBadArguments)
{
    test::TempDir dir;
    const std::string book = SaveAlarmBook(dir, "");
    std::string out;
    // Each case exits with 2 and prints nothing. The cases are: a missing end, an impossible day,
    // hour 24, a one-digit hour, dates without times, and a range ending before it starts. Also
    // refused are a range longer than 366 days, and ticks that are 0, over 1440, non-numeric,
    // empty or too large. Because 2028 is a leap year, 2027-03-02 10:00 to 2028-03-02 10:01 spans
    // 366 days and one minute.
    const char* const bad[] = {
        "--from '2027-03-02 09:00'", // no --to
        "--to '2027-03-02 09:00'", // no --from
        "--from '2027-02-29 09:00' --to '2027-03-02 09:00'", // no such day
        "--from '2027-03-02 24:00' --to '2027-03-03 09:00'",
        "--from '2027-03-02 9:00' --to '2027-03-02 10:00'",
        "--from 2027-03-02 --to 2027-03-03",
        "--from '2027-03-02 10:00' --to '2027-03-02 09:59'", // backwards
        "--from '2027-03-02 10:00' --to '2028-03-02 10:01'", // more than 366 days
        "--from '2027-03-02 10:00' --to '2027-03-02 11:00' --tick 0",
        "--from '2027-03-02 10:00' --to '2027-03-02 11:00' --tick 1441",
        "--from '2027-03-02 10:00' --to '2027-03-02 11:00' --tick x",
        "--from '2027-03-02 10:00' --to '2027-03-02 11:00' --tick ''",
        "--from '2027-03-02 10:00' --to '2027-03-02 11:00' --tick 99999999999999999999",
    };
    for (const char* args : bad) {
        EXPECT_EQ(RunTool("alarms '" + book + "' " + args + " 2>/dev/null", out), 2) << args;
        EXPECT_EQ(out, "") << args;
    }
    // Giving no book is a usage error (2); a missing book file exits with 1.
    EXPECT_EQ(RunTool("alarms --from '2027-03-02 10:00' --to '2027-03-02 11:00' 2>/dev/null", out), 2);
    EXPECT_EQ(RunTool("alarms '" + dir.file("missing.cvb")
                          + "' --from '2027-03-02 10:00' --to '2027-03-02 11:00' "
                            "2>/dev/null",
                      out),
              1);
}

} // namespace
