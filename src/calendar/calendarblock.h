// The "calendar" block of a book body.
#pragma once

#include "base/archive.h"
#include "base/cipher.h"
#include "calendar/calendar.h"

namespace corvane {

inline constexpr std::string_view CalendarMarker = "calendar";

// Writes the marker, the count of live entries and each live entry, in
// index order; texts pass through the book cipher when it has a key.
void WriteCalendarBlock(ArchiveWriter& out, const CalendarCollection& calendar, TextCipher& cipher);

// At the place where the block may stand: when the marker matches (letter
// case ignored), consumes the block, appends its entries and returns true;
// otherwise leaves the position where it was and returns false.
bool ReadCalendarBlock(ArchiveReader& in, CalendarCollection& calendar, TextCipher& cipher);

} // namespace corvane
