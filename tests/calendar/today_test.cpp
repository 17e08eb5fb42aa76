#include "base/strings.h"
#include "base/text.h"
#include "calendar/daterules.h"
#include "calendar/today.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvane;

namespace {

CalendarEntry Entry(int32_t recurrence, int month, int day, int hour, int minute, const char* utf8Name, int type)
{
    CalendarEntry e;
    e.time.year = 2026;
    e.time.month = static_cast<uint16_t>(month);
    e.time.day = static_cast<uint16_t>(day);
    e.time.hour = static_cast<uint16_t>(hour);
    e.time.minute = static_cast<uint16_t>(minute);
    e.recurrence = recurrence;
    e.name = Cp(utf8Name);
    e.type = type;
    return e;
}

// Rows of one day's list, in index order, sorted by each column.
TEST(TodayRows, SortByEachColumnKeepingTiesInOrder)
{
    CalendarCollection c;
    c.entries = {
        Entry(RecurDaily, 1, 1, 18, 0, "ужин", 3), // 0
        Entry(RecurOnce, 3, 8, 9, 30, "Врач", 5), // 1
        Entry(RecurDaily, 1, 1, 7, 5, "Зарядка", 3), // 2
        Entry(RecurWeekly, 1, 1, 12, 0, "обед", 0), // 3
        Entry(RecurOnce, 3, 8, 9, 0, "Аптека", 10), // 4
        Entry(RecurDaily, 1, 1, 7, 5, "ЗАРЯДКА", 1), // 5: same time as 2
    };
    struct Case {
        int column;
        std::vector<size_t> expected;
    } const cases[] = {
        // By date: within one recurrence by time; the recurrences in their order.
        {TodayColumnDate, {4, 1, 2, 5, 0, 3}},
        {TodayColumnRecurrence, {1, 4, 0, 2, 5, 3}},
        // By name without regard to case ("Зарядка" and "ЗАРЯДКА" tie).
        {TodayColumnName, {4, 1, 2, 5, 3, 0}},
        {TodayColumnType, {3, 5, 0, 2, 1, 4}},
        {7, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& tc : cases) {
        std::vector<size_t> rows = {0, 1, 2, 3, 4, 5};
        SortTodayRows(c, rows, tc.column);
        EXPECT_EQ(rows, tc.expected) << "column " << tc.column;
    }
}

// Dates of different recurrences are no order of their own: the sort must
// still be a consistent one, whatever the rows' starting order.
TEST(TodayRows, DateOrderIsTheSameFromAnyStartingOrder)
{
    CalendarCollection c;
    for (int i = 0; i < 40; ++i)
        c.entries.push_back(Entry(i % 5, 1 + i % 12, 1 + (i * 7) % 28, (i * 5) % 24, (i * 15) % 60, "x", 0));
    std::vector<size_t> forward, backward;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        forward.push_back(i);
        backward.insert(backward.begin(), i);
    }
    SortTodayRows(c, forward, TodayColumnDate);
    SortTodayRows(c, backward, TodayColumnDate);
    EXPECT_EQ(forward, backward);
    for (size_t i = 1; i < forward.size(); ++i)
        EXPECT_LE(c.entries[forward[i - 1]].recurrence, c.entries[forward[i]].recurrence);
}

TEST(TodayRows, DescriptionBoxShowsTheDescriptionOrSaysThereIsNone)
{
    CalendarEntry e;
    EXPECT_EQ(TodayDescription(e), Str(IDS_NO_TASK_DESCRIPTION));
    EXPECT_EQ(Cp1251ToUtf8(TodayDescription(e)), "(Описание задания отсутствует)");
    e.description = Cp("Купить\r\nхлеб");
    EXPECT_EQ(TodayDescription(e), e.description);
}

} // namespace
