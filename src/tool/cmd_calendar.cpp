// agenda: what the today list shows, day by day.
#include "base/strings.h"
#include "base/text.h"
#include "calendar/calendar.h"
#include "calendar/daterules.h"
#include "tool/bookopen.h"
#include "tool/command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::tool {
namespace {

// ParseNumber accepts only plain decimal digits, with no sign or blanks, and at most nine of them,
// which keeps strtol within the range of long. value is written before the range check, so after a
// false result it may hold an out-of-range number.
bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= min && value <= max;
}

// "YYYY-MM-DD", a real date.
bool ParseDate(const std::string& text, SystemTime& date)
{
    // The text must be exactly ten characters with dashes at positions 4 and 7, so "2024-1-05" is
    // refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    long year, month, day;
    if (!ParseNumber(text.substr(0, 4), 1, 9999, year) || !ParseNumber(text.substr(5, 2), 1, 12, month)
        || !ParseNumber(text.substr(8, 2), 1, 31, day))
        return false;
    // Gregorian leap rule: 2000 is a leap year, 1900 is not. February is decided here and the
    // other months by CalendarMonthLength, so "2023-02-29" fails against a length of 28.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length =
        month == 2 ? (leap ? 29 : 28) : CalendarMonthLength(static_cast<int>(year), static_cast<int>(month));
    if (day > length)
        return false;
    date = MakeTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    return true;
}

// PrintDescription prints each line of an entry's text indented by six spaces. Carriage returns
// are dropped, blank inner lines still print, and a trailing newline adds no extra empty line.
void PrintDescription(const std::string& text)
{
    std::string line;
    auto flush = [&] {
        PrintLine("      " + line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            flush();
        else
            line += c;
    }
    if (!line.empty())
        flush();
}

// PrintDay prints a date heading and then the day's entries. The indexes in list.today and
// list.reminders point into calendar.entries, so the list must come from the same collection.
void PrintDay(const CalendarCollection& calendar, const TodayList& list)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", list.day.year, list.day.month, list.day.day);
    PrintLine(std::string(date) + ", " + WeekdayName(WeekdayNumber(list.day.dayOfWeek)));
    // An empty day still gets its heading, followed by the no-tasks text.
    if (list.Empty()) {
        PrintLine("  " + Str(IDS_NO_TASKS_TODAY));
        return;
    }
    if (!list.today.empty()) {
        PrintLine("  today:");
        for (size_t i : list.today) {
            const CalendarEntry& e = calendar.entries[i];
            PrintLine("    " + FormatEntryDate(e) + " | " + RecurrenceName(e.recurrence) + " | " + e.name + " | "
                      + PlannerTypeName(e.type));
            PrintDescription(e.description);
        }
    }
    if (!list.reminders.empty()) {
        PrintLine("  reminders:");
        for (size_t i : list.reminders) {
            const CalendarEntry& e = calendar.entries[i];
            PrintLine("    " + FormatEntryDate(e) + " | " + e.name);
        }
    }
}

int Agenda(Args args)
{
    std::string dateText, daysText, password;
    const bool hasDate = TakeOption(args, "--date", dateText);
    const bool hasDays = TakeOption(args, "--days", daysText);
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 1)
        return UsageError("agenda takes one FILE");
    // Without --date, the first day is today in local time.
    SystemTime first = NowLocal();
    if (hasDate && !ParseDate(dateText, first))
        return UsageError("--date must be a date written YYYY-MM-DD");
    // The span is one day by default; 3660 is the largest accepted.
    long days = 1;
    if (hasDays && !ParseNumber(daysText, 1, 3660, days))
        return UsageError("--days must be a number from 1 to 3660");
    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(args[0], doc, hasPassword ? &password : nullptr))
        return rc;
    const auto agenda = MakeAgenda(doc.calendar, first, static_cast<int>(days));
    for (size_t d = 0; d < agenda.size(); ++d) {
        // Days are separated by one blank line, with none before the first.
        if (d)
            PrintLine("");
        PrintDay(doc.calendar, agenda[d]);
    }
    return 0;
}

const bool registered = Register({"agenda", "agenda FILE [--date YYYY-MM-DD] [--days N] [--password P]",
                                  "print the today list (tasks due, then reminders) of a day or of N days", Agenda});

} // namespace
} // namespace corvane::tool
