/*
 * Supplies the current time and converts between calendar fields, time_t seconds and date texts.
 * Clock::Current returns the clock last passed to Install, or the built-in system clock while none
 * is set. NowLocal and NowUtc always go through it, so an installed clock replaces the real time
 * everywhere they are used. The conversions rely on the C library's mktime, localtime_r and
 * gmtime_r, with FromTm filling the stored fields from a std::tm.
 */
#include "base/timestamp.h"

#include "base/text.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace corvane {
namespace {

SystemTime FromTm(const std::tm& tm, int ms)
{
    SystemTime t;
    // std::tm counts years from 1900 and months from 0, so 105 and 2 become 2005 and 3.
    t.year = static_cast<uint16_t>(tm.tm_year + 1900);
    t.month = static_cast<uint16_t>(tm.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.day = static_cast<uint16_t>(tm.tm_mday);
    t.hour = static_cast<uint16_t>(tm.tm_hour);
    t.minute = static_cast<uint16_t>(tm.tm_min);
    t.second = static_cast<uint16_t>(tm.tm_sec);
    t.milliseconds = static_cast<uint16_t>(ms);
    return t;
}

class SystemClock : public Clock {
public:
    SystemTime NowLocal() const override { return Now(false); }
    SystemTime NowUtc() const override { return Now(true); }

private:
    static SystemTime Now(bool utc)
    {
        const auto now = std::chrono::system_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        // Milliseconds since the epoch are split: the seconds go to the C library and the
        // remainder fills the milliseconds field, so 1700000000123 gives 1700000000 and 123.
        const std::time_t secs = static_cast<std::time_t>(ms / 1000);
        std::tm tm {};
        if (utc)
            gmtime_r(&secs, &tm);
        else
            localtime_r(&secs, &tm);
        return FromTm(tm, static_cast<int>(ms % 1000));
    }
};

const SystemClock kSystemClock;
// Stored with release and read with acquire, so a thread that sees the new pointer also sees the
// clock it points to. Null means the system clock.
std::atomic<const Clock*> gClock {nullptr};

} // namespace

const Clock& Clock::Current()
{
    const Clock* c = gClock.load(std::memory_order_acquire);
    return c ? *c : kSystemClock;
}

void Clock::Install(const Clock* clock)
{
    gClock.store(clock, std::memory_order_release);
}

SystemTime NowLocal()
{
    return Clock::Current().NowLocal();
}
SystemTime NowUtc()
{
    return Clock::Current().NowUtc();
}

int DayOfWeek(int year, int month, int day)
{
    // Sakamoto's method.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // An out-of-range month would index past offsets, so it returns 0, Sunday.
    if (month < 1 || month > 12)
        return 0;
    // January and February count as months of the previous year, so the leap day falls at that
    // year's end. For 6 March 2005: (2005+501-20+5+2+6) % 7 = 0, Sunday.
    if (month < 3)
        year -= 1;
    const int r = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    // A negative year gives a negative remainder in C++; adding 7 brings it into 0-6.
    return r < 0 ? r + 7 : r;
}

SystemTime MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    SystemTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    t.second = static_cast<uint16_t>(second);
    // Milliseconds stay 0.
    t.dayOfWeek = static_cast<uint16_t>(DayOfWeek(year, month, day));
    return t;
}

int64_t ToCalendarTime(const SystemTime& local)
{
    if (local.year < 1900)
        return 0;
    std::tm tm {};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // -1 lets mktime decide whether daylight saving time applies; its error value -1 is returned
    // as 0.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(t);
}

SystemTime FromCalendarTime(int64_t t)
{
    const std::time_t secs = static_cast<std::time_t>(t);
    std::tm tm {};
    localtime_r(&secs, &tm);
    return FromTm(tm, 0);
}

SystemTime FromCalendarTimeUtc(int64_t t)
{
    const std::time_t secs = static_cast<std::time_t>(t);
    std::tm tm {};
    gmtime_r(&secs, &tm);
    return FromTm(tm, 0);
}

const std::string& MonthNameGenitive(int month)
{
    static const std::array<std::string, 13> names = {
        std::string(), Cp("Января"),  Cp("Февраля"),  Cp("Марта"),   Cp("Апреля"), Cp("Мая"),    Cp("Июня"),
        Cp("Июля"),    Cp("Августа"), Cp("Сентября"), Cp("Октября"), Cp("Ноября"), Cp("Декабря")};
    // A month outside 1-12 gets the empty name at index 0 rather than reading out of range.
    return names[(month >= 1 && month <= 12) ? month : 0];
}

std::string FormatDateText(const SystemTime& t, DayForm form)
{
    char head[16];
    std::snprintf(head, sizeof head, form == DayForm::LeadingZero ? "%02d " : "%d ", t.day);
    char tail[48];
    std::snprintf(tail, sizeof tail, " %d ", t.year);
    char clock[40];
    std::snprintf(clock, sizeof clock, ", %02d:%02d:%02d", t.hour, t.minute, t.second);
    // A month outside 1-12 gives an empty name, which leaves two spaces in a row, as in "06  2005
    // г., 14:20:05".
    return head + MonthNameGenitive(t.month) + tail + Cp("г.") + clock;
}

} // namespace corvane
