// Time stamps as the book file stores them, the clock that gives "now", and
// the date texts shown to the user.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace corvane {

// The eight 16-bit fields of a stored time stamp, in stored order.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0; // 1-12
    uint16_t dayOfWeek = 0; // 0 = Sunday
    uint16_t day = 0; // 1-31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    bool IsZero() const { return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0; }
    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The source of "now". Tests install a fixed clock; everything that needs
// the current time asks Clock::Current().
class Clock {
public:
    virtual ~Clock() = default;
    virtual SystemTime NowLocal() const = 0;
    virtual SystemTime NowUtc() const = 0;

    static const Clock& Current();
    // Installs a clock (nullptr restores the system clock). Not owned.
    static void Install(const Clock* clock);
};

// A clock that always answers the same time; handy in tests.
class FixedClock : public Clock {
public:
    explicit FixedClock(SystemTime local, SystemTime utc = {}) : local_(local), utc_(utc.year ? utc : local) {}
    SystemTime NowLocal() const override { return local_; }
    SystemTime NowUtc() const override { return utc_; }
    void Set(SystemTime local) { local_ = utc_ = local; }

private:
    SystemTime local_;
    SystemTime utc_;
};

// Installs a clock for the lifetime of the object.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) { Clock::Install(&clock); }
    ~ScopedClock() { Clock::Install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

SystemTime NowLocal();
SystemTime NowUtc();

// Builds a time stamp from calendar fields; the day of week is computed.
SystemTime MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Day of week (0 = Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);

// Calendar time (seconds since 1970) of a local time stamp. A year below
// 1900 counts as time 0.
int64_t ToCalendarTime(const SystemTime& local);
SystemTime FromCalendarTime(int64_t t); // as local time
SystemTime FromCalendarTimeUtc(int64_t t); // as UTC

// Month names in the genitive, 1-12 ("Января" ... "Декабря"), Windows-1251.
const std::string& MonthNameGenitive(int month);

// The date text "06 Марта 2005 г., 14:20:05" (day with a leading zero, as in
// a note's subject) or "5 Марта 2005 г., 14:20:05" (as on the properties
// pages). Windows-1251.
enum class DayForm { LeadingZero, NoLeadingZero };
std::string FormatDateText(const SystemTime& t, DayForm form);

} // namespace corvane
