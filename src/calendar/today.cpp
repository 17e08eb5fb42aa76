/*
 * Implements the today window's sort orders and its description text. SortTodayRows picks a
 * less-than for the column and hands it to one stable sort over indices into calendar.entries; an
 * unknown column sorts nothing. TodayDescription replaces an empty description with a resource
 * string.
 */
#include "calendar/today.h"

#include "base/strings.h"
#include "base/text.h"

#include <algorithm>
#include <tuple>

namespace corvane {

void SortTodayRows(const CalendarCollection& calendar, std::vector<size_t>& rows, int column)
{
    const auto& entries = calendar.entries;
    const auto by = [&](auto less) {
        // Stable, so rows equal under the chosen less-than keep their previous order.
        std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) { return less(entries[a], entries[b]); });
    };
    switch (column) {
    case TodayColumnDate:
        by([](const CalendarEntry& a, const CalendarEntry& b) {
            const auto key = [](const CalendarEntry& e) {
                const SystemTime& t = e.time;
                // Recurrence leads the tuple so that dates of different kinds never interleave.
                // Within one kind the full stored time decides, year first.
                return std::make_tuple(e.recurrence, t.year, t.month, t.day, t.hour, t.minute, t.second,
                                       t.milliseconds);
            };
            return key(a) < key(b);
        });
        break;
    case TodayColumnRecurrence:
        by([](const CalendarEntry& a, const CalendarEntry& b) { return a.recurrence < b.recurrence; });
        break;
    case TodayColumnName:
        by([](const CalendarEntry& a, const CalendarEntry& b) { return CompareNoCase(a.name, b.name) < 0; });
        break;
    case TodayColumnType: by([](const CalendarEntry& a, const CalendarEntry& b) { return a.type < b.type; }); break;
    default: break;
    }
}

std::string TodayDescription(const CalendarEntry& entry)
{
    return entry.description.empty() ? Str(IDS_NO_TASK_DESCRIPTION) : entry.description;
}

} // namespace corvane
