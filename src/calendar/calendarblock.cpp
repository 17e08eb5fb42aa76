/*
 * Writes and reads a book's calendar block: a marker, an entry count, then for each entry its time
 * stamp, recurrence, type, weekday, reminder and three texts, in that order. Both directions pass
 * the texts through the same cipher object. Deleted entries are never written, so the count
 * matches the entries that follow.
 */
#include "calendar/calendarblock.h"

namespace corvane {

namespace {
// Time stamp, four integers and three empty texts.
constexpr size_t kMinEntryBytes = 16 + 16 + 3;
} // namespace

void WriteCalendarBlock(ArchiveWriter& out, const CalendarCollection& calendar, TextCipher& cipher)
{
    out.Raw(CalendarMarker);
    out.U32(static_cast<uint32_t>(calendar.LiveCount()));
    std::string text;
    for (const auto& e : calendar.entries) {
        if (e.deleted)
            continue;
        out.Time(e.time);
        out.I32(e.recurrence);
        out.I32(e.type);
        out.I32(e.weekday);
        out.U32(e.reminder);
        for (const std::string* s : {&e.name, &e.description, &e.reserved}) {
            // The cipher works on a copy, so the entry's own texts are left untouched.
            text = *s;
            cipher.Transform(text);
            out.Text(text);
        }
    }
}

bool ReadCalendarBlock(ArchiveReader& in, CalendarCollection& calendar, TextCipher& cipher)
{
    if (!in.TakeMarker(CalendarMarker))
        return false;
    const uint32_t count = in.U32();
    // Each entry needs at least kMinEntryBytes (35), so a count that cannot fit throws before
    // reserve allocates. For example, with 70 bytes left, at most 2 entries pass.
    if (count > in.Remaining() / kMinEntryBytes)
        throw ArchiveError(ArchiveError::Truncated, "calendar block ends before its entries");
    calendar.entries.reserve(calendar.entries.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        CalendarEntry e;
        e.time = in.Time();
        e.recurrence = in.I32();
        e.type = in.I32();
        e.weekday = in.I32();
        e.reminder = in.U32();
        e.name = in.Text();
        e.description = in.Text();
        e.reserved = in.Text();
        cipher.Transform(e.name);
        cipher.Transform(e.description);
        cipher.Transform(e.reserved);
        calendar.entries.push_back(std::move(e));
    }
    return true;
}

} // namespace corvane
