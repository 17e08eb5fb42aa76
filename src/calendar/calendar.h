// Planner and diary entries of a book.
#pragma once

#include "base/timestamp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

enum Recurrence : int32_t {
    RecurOnce = 0,
    RecurDaily = 1,
    RecurWeekly = 2,
    RecurMonthly = 3,
    RecurYearly = 4,
};

inline constexpr int32_t DiaryEntryType = 50;
inline constexpr int kPlannerTypeCount = 11; // 0 .. 10

struct CalendarEntry {
    SystemTime time;
    std::string name;
    std::string description;
    int32_t recurrence = RecurDaily;
    uint32_t reminder = 0; // byte 0: on/off, byte 1: days before
    int32_t type = 0;
    int32_t weekday = 1; // 0 = Monday .. 6 = Sunday
    int32_t deleted = 0;
    std::string reserved;

    bool IsDiary() const { return type == DiaryEntryType; }
    bool ReminderOn() const { return (reminder & 0xFF) != 0; }
    int ReminderDays() const { return static_cast<int>((reminder >> 8) & 0xFF); }
    void SetReminder(bool on, int days) { reminder = (on ? 1u : 0u) | (static_cast<uint32_t>(days & 0xFF) << 8); }
    friend bool operator==(const CalendarEntry&, const CalendarEntry&) = default;
};

// The book's entries in insertion order. An entry's index is its identity
// while the book is open: deleting only sets the mark.
struct CalendarCollection {
    std::vector<CalendarEntry> entries;

    size_t LiveCount() const;
    size_t Append(const CalendarEntry& entry); // returns the index
};

// Texts of the recurrence kinds, planner types, weekdays (0 = Monday) and
// months (genitive, 1-12), Windows-1251.
const std::string& RecurrenceName(int32_t recurrence);
const std::string& PlannerTypeName(int32_t type);
const std::string& WeekdayName(int weekday);

// The calendar clipboard shared by all open books: a plain array of entries.
using CalendarClipboard = std::vector<CalendarEntry>;
// Empties the clipboard and copies every live entry of the collection.
void CopyCalendar(const CalendarCollection& from, CalendarClipboard& clipboard);
// Appends every clipboard entry to the collection; returns how many.
size_t PasteCalendar(const CalendarClipboard& clipboard, CalendarCollection& to);

} // namespace corvane
