// The rules of the today list's window: its sort orders and the text of
// its description box. What the list holds is MakeTodayList (daterules.h).
#pragma once

#include "calendar/calendar.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// Sort columns of the today list: "Дата-время", "Повтор", "Событие", "Тип".
enum TodayColumn : int { TodayColumnDate = 0, TodayColumnRecurrence, TodayColumnName, TodayColumnType };
inline constexpr int kTodayColumnCount = 4;
inline constexpr int kTodayDefaultSortColumn = TodayColumnType;

// Sorts rows (indices into the collection) by a column, ascending; rows
// that compare equal keep their order. By date: entries of one recurrence
// by their stored date and time, the recurrences in their own order (a
// date is only comparable with one of the same recurrence); by recurrence;
// by name without regard to case; by type. An unknown column leaves the
// rows as they are.
void SortTodayRows(const CalendarCollection& calendar, std::vector<size_t>& rows, int column);

// What the description box shows for an entry: its description, or
// "(Описание задания отсутствует)" when it has none.
std::string TodayDescription(const CalendarEntry& entry);

} // namespace corvane
