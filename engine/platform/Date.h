#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date of the proleptic Gregorian calendar, without time or zone.
struct Date {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..DaysInMonth

    // Exactly "yyyy-MM-dd": four-digit year, two-digit month and day, hyphens;
    // none for any other text or a day that does not exist.
    static std::optional<Date> Parse(std::string_view text);
    static Date FromDaysSinceEpoch(int64_t days);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::string ToString() const;
    // Days since 1970-01-01 (negative before it).
    int64_t DaysSinceEpoch() const;
    Date AddDays(int64_t days) const;

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;
};

// Where the game gets today's date and the wall-clock time. Tests install a
// FixedClock to play on chosen days.
class Clock {
public:
    virtual ~Clock() = default;
    // The local calendar date.
    virtual Date Today() const = 0;
    virtual int64_t UnixSeconds() const = 0;

    // The installed clock, or the system clock when none is installed.
    static Clock& Current();
    // Installs `clock` (not owned; it must outlive its use); nullptr restores the system clock.
    static void Set(Clock* clock);
};

class SystemClock : public Clock {
public:
    Date Today() const override;
    int64_t UnixSeconds() const override;
};

class FixedClock : public Clock {
public:
    FixedClock() = default;
    explicit FixedClock(Date today, int64_t unixSeconds = 0) : _today(today), _unixSeconds(unixSeconds) {}

    Date Today() const override { return _today; }
    int64_t UnixSeconds() const override { return _unixSeconds; }

    void SetToday(Date today) { _today = today; }
    void SetUnixSeconds(int64_t seconds) { _unixSeconds = seconds; }
    // Moves the date and the time on together.
    void AdvanceDays(int64_t days) {
        _today = _today.AddDays(days);
        _unixSeconds += days * 86400;
    }

private:
    Date _today;
    int64_t _unixSeconds = 0;
};

}  // namespace engine
