// corvane-book agenda, run on a saved book as a user would.
#include "book/bookfile.h"
#include "base/text.h"
#include "calendar/calendar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane;

namespace {

std::string Tool()
{
    // Gives the command that CORVANE_BOOK_TOOL expands to.
    return CORVANE_BOOK_TOOL;
}

int RunTool(const std::string& args, std::string& out)
{
    // Standard error is not merged here, so out holds only what agenda prints; each caller adds
    // its own redirection.
    return test::RunCommand(Tool() + " " + args, out);
}

CalendarEntry Entry(int32_t recurrence, int day, int month, int hour, int minute, const char* utf8Name, int type)
{
    CalendarEntry e;
    // The time of day comes from MakeTime, then the month and day are overwritten and dayOfWeek is
    // cleared, pinning the entry to that date in 2026.
    e.time = MakeTime(2026, 1, 1, hour, minute);
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.time.dayOfWeek = 0;
    e.name = Cp(utf8Name);
    e.recurrence = recurrence;
    e.type = type;
    return e;
}

// A book whose calendar has something for 23 and 24 December 2026
// (a Wednesday and a Thursday) and nothing for 25 December.
std::string SaveAgendaBook(const test::TempDir& dir, const std::string& password)
{
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    doc.password = password;
    // Yearly on 24 December at 18:30, with SetReminder(true, 1). In kTwoDays it appears under
    // reminders on the 23rd, and under today on the 24th followed by its two description lines.
    CalendarEntry eve = Entry(RecurYearly, 24, 12, 18, 30, "Сочельник", 3);
    eve.description = Cp("купить\r\nподарки");
    eve.SetReminder(true, 1);
    doc.calendar.Append(eve);
    // Daily at 07:05, so it is due on every date these tests ask for.
    doc.calendar.Append(Entry(RecurDaily, 1, 1, 7, 5, "Зарядка", 8));
    CalendarEntry weekly = Entry(RecurWeekly, 1, 1, 9, 0, "Планёрка", 2);
    weekly.weekday = 2; // Wednesday
    // In the expected output this weekly entry is due today on the 23rd and appears under
    // reminders on the 24th and 25th.
    weekly.SetReminder(true, 7);
    doc.calendar.Append(weekly);
    CalendarEntry gone = Entry(RecurDaily, 1, 1, 10, 0, "Удалено", 1);
    // Deleted, so it must never be printed even though it recurs daily.
    gone.deleted = 1;
    doc.calendar.Append(gone);
    // A diary entry on 23 December; kTwoDays has no line for it.
    CalendarEntry diary;
    diary.type = DiaryEntryType;
    diary.time = MakeTime(2026, 12, 23, 20, 0);
    diary.description = Cp("Запись дневника");
    doc.calendar.Append(diary);
    const std::string path = dir.file("Планы.cvb");
    // Diagnostics are silenced only around the save, then reset with an empty function.
    SetBookDiagnostics([](const std::string&) {});
    EXPECT_TRUE(SaveBook(doc, path));
    SetBookDiagnostics({});
    return path;
}

// Days are separated by a blank line. Each day has a today list and a reminders list, and a
// description's lines are indented below their entry.
const char* const kTwoDays = "2026-12-23, Среда\n"
                             "  today:\n"
                             "    Среда, 09:00 | Еженедельно | Планёрка | Служебное\n"
                             "    07:05 | Ежедневно | Зарядка | День рождения\n"
                             "  reminders:\n"
                             "    24 Декабря | Сочельник\n"
                             "\n"
                             "2026-12-24, Четверг\n"
                             "  today:\n"
                             "    24 Декабря | Ежегодно | Сочельник | Личное\n"
                             "      купить\n"
                             "      подарки\n"
                             "    07:05 | Ежедневно | Зарядка | День рождения\n"
                             "  reminders:\n"
                             "    Среда, 09:00 | Планёрка\n";

TEST(AgendaTool, PrintsTheTodayListOfEachDay)
{
    test::TempDir dir;
    const std::string book = SaveAgendaBook(dir, "");
    std::string out;
    // Options may follow the book, and --days 2 prints the 23rd and the 24th.
    ASSERT_EQ(RunTool("agenda '" + book + "' --date 2026-12-23 --days 2", out), 0) << out;
    EXPECT_EQ(out, kTwoDays);

    // One day by default; nothing at all for a book without entries due.
    ASSERT_EQ(RunTool("agenda --date=2026-12-25 '" + book + "'", out), 0) << out;
    // Both --date VALUE and --date=VALUE are accepted, and the book may come last. Without --days,
    // one day is printed.
    EXPECT_EQ(out, "2026-12-25, Пятница\n"
                   "  today:\n"
                   "    07:05 | Ежедневно | Зарядка | День рождения\n"
                   "  reminders:\n"
                   "    Среда, 09:00 | Планёрка\n");
    const std::string fresh = dir.file("new.cvb");
    ASSERT_EQ(RunTool("new '" + fresh + "'", out), 0) << out;
    // 29 February 2028 is a leap day and so a valid date. The freshly made book has nothing due,
    // which gives the single message line.
    ASSERT_EQ(RunTool("agenda '" + fresh + "' --date 2028-02-29", out), 0) << out;
    EXPECT_EQ(out, "2028-02-29, Вторник\n  На сегодня заданий и напоминаний нет!\n");
}

TEST(AgendaTool, ProtectedBook)
{
    test::TempDir dir;
    const std::string book = SaveAgendaBook(dir, Cp("ключ"));
    std::string out;
    // Standard input is /dev/null, so no prompt can be answered and the password must come from
    // --password.
    ASSERT_EQ(RunTool("agenda '" + book + "' --password 'ключ' --date 2026-12-23 --days 2 </dev/null", out), 0) << out;
    EXPECT_EQ(out, kTwoDays);
    // A wrong password exits with 1 and prints nothing on standard output; standard error is
    // discarded.
    EXPECT_EQ(RunTool("agenda '" + book + "' --password wrong --date 2026-12-23 2>/dev/null", out), 1);
    EXPECT_EQ(out, "");
}

TEST(AgendaTool, RefusesBadArguments)
{
    test::TempDir dir;
    const std::string book = SaveAgendaBook(dir, "");
    std::string out;
    // Each case must exit with 2 and print nothing. The cases are impossible days (30 February,
    // and 29 February in a common year), a two-digit year, month 13, a word, and day counts that
    // are zero, negative, not a number or too large.
    for (const char* args : {"--date 2026-02-30", "--date 2027-02-29", "--date 26-12-23", "--date 2026-13-01",
                             "--date tomorrow", "--days 0", "--days -3", "--days x", "--days 99999"}) {
        EXPECT_EQ(RunTool("agenda '" + book + "' " + args + " 2>/dev/null", out), 2) << args;
        EXPECT_EQ(out, "") << args;
    }
    // Giving no book is a usage error (2), while a book that cannot be opened exits with 1.
    EXPECT_EQ(RunTool("agenda 2>/dev/null", out), 2);
    EXPECT_EQ(RunTool("agenda '" + dir.file("missing.cvb") + "' 2>/dev/null", out), 1);
}

} // namespace
