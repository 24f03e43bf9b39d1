/*
 * Checks dates as text, as day counts and in order, then the clock that code asks for the current
 * day. Parsing, formatting and day arithmetic meet fixed examples first, then each other in one
 * long round trip. The clock test replaces a global clock, so it has to put the system one back
 * before its local clock goes away.
 */
#include "engine/platform/Date.h"

#include <gtest/gtest.h>

namespace {

using engine::Date;

TEST(Date, ParsesOnlyExistingDaysInTheExactForm) {
    const std::pair<const char*, std::optional<Date>> cases[] = {
        {"2019-01-01", Date{2019, 1, 1}},
        {"2020-02-29", Date{2020, 2, 29}},
        {"2000-02-29", Date{2000, 2, 29}},
        {"0001-12-31", Date{1, 12, 31}},
        {"2019-02-29", std::nullopt},  // not a leap year
        {"1900-02-29", std::nullopt},  // century, not a leap year
        {"2019-04-31", std::nullopt},
        {"2019-13-01", std::nullopt},
        {"2019-00-10", std::nullopt},
        {"2019-01-00", std::nullopt},
        {"2019-1-01", std::nullopt},
        {"19-01-01", std::nullopt},
        {" 2019-01-01", std::nullopt},
        {"2019-01-01 ", std::nullopt},
        {"2019/01/01", std::nullopt},
        {"+019-01-01", std::nullopt},
        {"2019-0a-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Date::Parse(text), expected) << text;
}

TEST(Date, FormatsWithLeadingZeros) {
    EXPECT_EQ((Date{2019, 1, 1}).ToString(), "2019-01-01");
    EXPECT_EQ((Date{987, 11, 5}).ToString(), "0987-11-05");
}

TEST(Date, DayCountsMatchTheCalendar) {
    EXPECT_EQ((Date{1970, 1, 1}).DaysSinceEpoch(), 0);
    // 49 years of 365 days make 17885, and the 12 leap days from 1972 to 2016 bring the count to
    // 17897.
    EXPECT_EQ((Date{2019, 1, 1}).DaysSinceEpoch(), 17897);
    EXPECT_EQ((Date{1969, 12, 31}).DaysSinceEpoch(), -1);
    EXPECT_EQ((Date{2020, 2, 28}).AddDays(1), (Date{2020, 2, 29}));
    EXPECT_EQ((Date{2019, 2, 28}).AddDays(1), (Date{2019, 3, 1}));
    EXPECT_EQ((Date{2019, 12, 31}).AddDays(1), (Date{2020, 1, 1}));
    EXPECT_EQ((Date{2020, 3, 1}).AddDays(-1), (Date{2020, 2, 29}));
    // Every day of four centuries counts back to itself.
    for (int64_t d = -73000; d < 73000; ++d) {
        // The range runs from February 1770 to November 2169, so it crosses 1800, 1900 and 2100,
        // which have no leap day, and 2000, which has one.
        const Date date = Date::FromDaysSinceEpoch(d);
        ASSERT_EQ(date.DaysSinceEpoch(), d);
        ASSERT_EQ(Date::Parse(date.ToString()), date) << date.ToString();
    }
}

TEST(Date, OrderFollowsTheCalendar) {
    EXPECT_LT((Date{2019, 12, 31}), (Date{2020, 1, 1}));
    EXPECT_LT((Date{2020, 1, 31}), (Date{2020, 2, 1}));
}

TEST(Clock, InstalledClockReplacesTheSystemOne) {
    engine::FixedClock fixed(Date{2024, 6, 30}, 1719705600);
    engine::Clock::Set(&fixed);
    EXPECT_EQ(engine::Clock::Current().Today(), (Date{2024, 6, 30}));
    fixed.AdvanceDays(1);
    EXPECT_EQ(engine::Clock::Current().Today(), (Date{2024, 7, 1}));
    // 1719705600 is midnight UTC on 2024-06-30. A step of one day has to move the seconds along
    // with the date.
    EXPECT_EQ(engine::Clock::Current().UnixSeconds(), 1719705600 + 86400);
    engine::Clock::Set(nullptr);
    EXPECT_NE(&engine::Clock::Current(), &fixed);
}

}  // namespace
