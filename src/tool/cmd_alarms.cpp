// alarms: what the alarm of an open book announces over a stretch of time.
#include "base/timestamp.h"
#include "calendar/alarm.h"
#include "calendar/daterules.h"
#include "tool/bookopen.h"
#include "tool/command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::tool {
namespace {

// 527040 minutes: the longest range one run may cover.
constexpr long kMaxMinutes = 366L * 24 * 60;

bool ParseField(const std::string& text, size_t at, size_t width, long min, long max, long& value)
{
    // Fails on a field past the end of the text; a width of 0 gives 0, which any min of 1 or more
    // rejects.
    if (at + width > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return value >= min && value <= max;
}

bool IsLeap(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD HH:MM", a real date and time.
bool ParseMinute(const std::string& text, SystemTime& t)
{
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return false;
    long year, month, day, hour, minute;
    if (!ParseField(text, 0, 4, 1601, 9999, year) || !ParseField(text, 5, 2, 1, 12, month)
        || !ParseField(text, 8, 2, 1, 31, day) || !ParseField(text, 11, 2, 0, 23, hour)
        || !ParseField(text, 14, 2, 0, 59, minute))
        return false;
    // February's length is worked out here from the leap year rule; the other months come from
    // CalendarMonthLength.
    const long length = month == 2 ? (IsLeap(year) ? 29 : 28) : CalendarMonthLength(int(year), int(month));
    if (day > length)
        return false;
    t = MakeTime(int(year), int(month), int(day), int(hour), int(minute));
    return true;
}

long DayNumber(const SystemTime& t)
{
    // Days since 1 March of year 0 of the proleptic Gregorian calendar.
    const long y = t.month <= 2 ? t.year - 1 : t.year;
    const long m = t.month <= 2 ? t.month + 9 : t.month - 3;
    // Example: 2000-01-01 gives y = 1999, m = 10 and 730425; 2000-03-01 gives 730485, 60 days
    // later, as January and leap February have 31 and 29 days.
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + t.day - 1;
}

long MinutesBetween(const SystemTime& from, const SystemTime& to)
{
    return (DayNumber(to) - DayNumber(from)) * 1440 + (to.hour * 60 + to.minute) - (from.hour * 60 + from.minute);
}

// The time `minutes` after `t` by the real calendar; no time zone is
// involved, as the timer sees the wall clock.
SystemTime AddMinutes(SystemTime t, long minutes)
{
    // minutes must not be negative. Example: 23:50 plus 20 gives 1450, one NextDay, then 00:10.
    long total = t.hour * 60 + t.minute + minutes;
    for (; total >= 1440; total -= 1440)
        t = NextDay(t);
    t.hour = static_cast<uint16_t>(total / 60);
    t.minute = static_cast<uint16_t>(total % 60);
    return t;
}

std::string MinuteText(const SystemTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// One line per announcement: a name with tabs or line breaks in it would
// break the columns.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

int Alarms(Args args)
{
    std::string fromText, toText, tickText, password;
    const bool hasFrom = TakeOption(args, "--from", fromText);
    const bool hasTo = TakeOption(args, "--to", toText);
    const bool hasTick = TakeOption(args, "--tick", tickText);
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 1)
        return UsageError("alarms takes one FILE");
    SystemTime from, to;
    if (!hasFrom || !ParseMinute(fromText, from))
        return UsageError("--from must be a date and time written \"YYYY-MM-DD HH:MM\"");
    if (!hasTo || !ParseMinute(toText, to))
        return UsageError("--to must be a date and time written \"YYYY-MM-DD HH:MM\"");
    const long span = MinutesBetween(from, to);
    if (span < 0)
        return UsageError("--to must not come before --from");
    if (span > kMaxMinutes)
        return UsageError("the range may span 366 days at most");
    long tick = 1;
    // More than four digits is rejected before parsing, so an empty or too long --tick never
    // reaches the range check.
    if (hasTick && (tickText.size() > 4 || !ParseField(tickText, 0, tickText.size(), 1, 1440, tick)))
        return UsageError("--tick must be a number of minutes from 1 to 1440");

    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(args[0], doc, hasPassword ? &password : nullptr))
        return rc;
    AlarmWatch watch;
    // Both ends of the range are ticked when the span is a multiple of the tick.
    for (long m = 0; m <= span; m += tick) {
        const SystemTime now = AddMinutes(from, m);
        // The same watch sees every tick in time order.
        for (const AlarmAnnouncement& a : watch.Tick(doc.calendar, now))
            PrintLine(MinuteText(now) + "\t" + std::to_string(a.index) + "\t"
                      + OneLine(doc.calendar.entries[a.index].name));
    }
    return 0;
}

// Registers the command during static initialisation; the flag only gives the call a place to run.
const bool registered =
    Register({"alarms", "alarms FILE --from \"YYYY-MM-DD HH:MM\" --to \"YYYY-MM-DD HH:MM\" [--tick N] [--password P]",
              "print what the alarm announces: minute, entry index and event, tab-separated; the timer ticks every "
              "minute, or every N",
              Alarms});

} // namespace
} // namespace corvane::tool
