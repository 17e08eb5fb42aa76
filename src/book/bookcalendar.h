// The book's side of its calendar: whether it has one, creating it for a
// book from an older version, and marking the book modified after the
// planner or another editor changed its entries.
#pragma once

#include "book/document.h"
#include "calendar/calendar.h"

#include <cstddef>

namespace corvane {

// The question asked before the planner opens on a book without a calendar.
const std::string& CreateCalendarQuestion();
// Gives the book a calendar (it is then saved with its block) and marks it
// modified. Nothing changes when it has one already.
void CreateBookCalendar(CCorvaneDoc& doc);
// The calendar's entries were changed: the observers are told and the book
// is marked modified.
void CalendarEdited(CCorvaneDoc& doc);
// Appends one entry to the book's calendar (giving the book a calendar when
// it has none) and marks the book modified. Returns the entry's index.
size_t AddBookCalendarEntry(CCorvaneDoc& doc, const CalendarEntry& entry);

} // namespace corvane
