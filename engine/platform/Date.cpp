/*
 * Turns dates into a signed day count and back, so that adding days is plain integer addition
 * between the two conversions. Parsing refuses days that do not exist, while the conversions check
 * nothing and rely on month and day being in range. The clocks answer through one process-wide
 * pointer, with a system clock built on first use as the fallback.
 */
#include "engine/platform/Date.h"

#include <fmt/format.h>

#include <ctime>

namespace engine {

namespace {

// Empty text gives 0 and true; Parse fixes the lengths at four and two, so the value cannot
// overflow.
bool ParseDigits(std::string_view text, int& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Rounds down, where plain division rounds towards zero: FloorDiv(-1, 400) is (-1 - 399) / 400 =
// -1. Needs b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return (a >= 0 ? a : a - (b - 1)) / b; }

}  // namespace

bool Date::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    Date d;
    if (!ParseDigits(text.substr(0, 4), d.year) || !ParseDigits(text.substr(5, 2), d.month) ||
        !ParseDigits(text.substr(8, 2), d.day))
        return std::nullopt;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
    return d;
}

std::string Date::ToString() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

// Day counting after the well-known civil-from-days construction: years start in
// March so the leap day is the last day of a year, and eras are 400 years long.
int64_t Date::DaysSinceEpoch() const {
    const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // The month term gives the days before each month: 0 for March, 31 for April, 61 for May.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 has era 4 and dayOfEra 135080, and 4 * 146097 + 135080 = 719468, so its count is
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

Date Date::FromDaysSinceEpoch(int64_t days) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The era's last day, 146096, becomes 146096 -
    // 100 + 4 - 1 = 145999, year 399; without the last term it would be year 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date d;
    d.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    d.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    d.year = int(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

Date Date::AddDays(int64_t days) const { return FromDaysSinceEpoch(DaysSinceEpoch() + days); }

Date SystemClock::Today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int64_t SystemClock::UnixSeconds() const { return int64_t(std::time(nullptr)); }

namespace {
Clock* g_installedClock = nullptr;
}

Clock& Clock::Current() {
    static SystemClock systemClock;
    return g_installedClock ? *g_installedClock : systemClock;
}

void Clock::Set(Clock* clock) { g_installedClock = clock; }

}  // namespace engine
