/*
 * Checks the path from a Unix second to the texts of the clock: clamping, calendar date, Central
 * European summer time, formatting and the cache that spares rebuilding them. Each function gets
 * its instant as an argument, so the results do not depend on the machine's clock or time zone.
 * The colours per theme and the zone labels are checked at the end.
 */
#include "gui/windows/clock/clock_time.h"

#include <gtest/gtest.h>
#include <limits>

namespace tavirex {
namespace {

struct ClockCase {
    std::uint64_t second;
    const char* utc_time;
    const char* utc_date;
    const char* local_time;
    const char* local_date;
    bool summer;
};

// Each ClockCase becomes a test of its own, so one wrong instant does not hide the others.
class ClockTextsTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextsTest, ShowsBothZonesAtTheSecond) {
    const ClockCase& c = GetParam();
    const ClockTexts texts = clock_texts_at(c.second);
    EXPECT_EQ(texts.utc_time, c.utc_time);
    EXPECT_EQ(texts.utc_date, c.utc_date);
    EXPECT_EQ(texts.local_time, c.local_time);
    EXPECT_EQ(texts.local_date, c.local_date);
    EXPECT_EQ(texts.summer, c.summer);
    EXPECT_EQ(texts.second, c.second);
}

// The switches come as pairs of neighbouring seconds. In March the local time jumps from 01:59:59
// to 03:00:00; in October it falls from 02:59:59 back to 02:00:00, so an hour of local times
// occurs twice and only the UTC second tells them apart.
INSTANTIATE_TEST_SUITE_P(SwitchesAndDates, ClockTextsTest,
                         ::testing::Values(
                             // Summer time begins on the last Sunday of March at 01:00 UTC...
                             ClockCase{1711846799, "00:59:59", "2024-03-31", "01:59:59", "2024-03-31", false},
                             ClockCase{1711846800, "01:00:00", "2024-03-31", "03:00:00", "2024-03-31", true},
                             // ...and ends on the last Sunday of October at 01:00 UTC.
                             ClockCase{1729990799, "00:59:59", "2024-10-27", "02:59:59", "2024-10-27", true},
                             ClockCase{1729990800, "01:00:00", "2024-10-27", "02:00:00", "2024-10-27", false},
                             ClockCase{1743296399, "00:59:59", "2025-03-30", "01:59:59", "2025-03-30", false},
                             ClockCase{1743296400, "01:00:00", "2025-03-30", "03:00:00", "2025-03-30", true},
                             ClockCase{1761440399, "00:59:59", "2025-10-26", "02:59:59", "2025-10-26", true},
                             ClockCase{1761440400, "01:00:00", "2025-10-26", "02:00:00", "2025-10-26", false},
                             // The local date runs ahead of UTC's around midnight, across the new year too.
                             ClockCase{1735687800, "23:30:00", "2024-12-31", "00:30:00", "2025-01-01", false},
                             ClockCase{1782944107, "22:15:07", "2026-07-01", "00:15:07", "2026-07-02", true},
                             // Leap days: 2024 and 2000 have 29 February, 2100 does not.
                             ClockCase{1709208000, "12:00:00", "2024-02-29", "13:00:00", "2024-02-29", false},
                             ClockCase{951782400, "00:00:00", "2000-02-29", "01:00:00", "2000-02-29", false},
                             ClockCase{4107542399, "23:59:59", "2100-02-28", "00:59:59", "2100-03-01", false},
                             ClockCase{0, "00:00:00", "1970-01-01", "01:00:00", "1970-01-01", false}));

TEST(LastSundayTest, FollowsTheCalendar) {
    struct Year {
        std::int32_t year;
        std::int32_t march;
        std::int32_t october;
    };
    // The last Sunday of a 31-day month falls between the 25th and the 31st. The years touch both
    // ends: 31 March 2024 and 31 October 2100, 25 October in 1970 and 2026.
    for (const Year& y : {Year{2024, 31, 27}, Year{2025, 30, 26}, Year{2000, 26, 29}, Year{2100, 28, 31},
                          Year{1970, 29, 25}, Year{2026, 29, 25}}) {
        EXPECT_EQ(last_sunday_of_march(y.year), y.march) << y.year;
        EXPECT_EQ(last_sunday_of_october(y.year), y.october) << y.year;
    }
}

TEST(SummerTimeTest, WholeMonthsFollowTheSeason) {
    for (std::int32_t month = 1; month <= 12; ++month) {
        const bool expected = month >= 4 && month <= 9;
        // March and October contain the switch, so no single answer holds for the month; the days
        // around the switches of 30 March and 26 October are checked below.
        if (month == 3 || month == 10) continue;
        EXPECT_EQ(is_summer_time(CivilTime{2025, month, 15, 12, 0, 0}), expected) << month;
    }
    EXPECT_FALSE(is_summer_time(CivilTime{2025, 3, 29, 23, 59, 59}));
    EXPECT_TRUE(is_summer_time(CivilTime{2025, 3, 31, 0, 0, 0}));
    EXPECT_TRUE(is_summer_time(CivilTime{2025, 10, 25, 23, 0, 0}));
    EXPECT_FALSE(is_summer_time(CivilTime{2025, 10, 27, 0, 0, 0}));
}

// The second argument is an offset in hours. The limit applies after it is added: an hour before
// the last second, plus two hours, still gives the last second. The largest 64-bit value must not
// wrap round when the offset is added, and 100 seconds minus an hour stops at the epoch instead of
// going negative.
TEST(CivilTimeTest, ClampsInstantsBeyondTheLastShownSecond) {
    const CivilTime last{9999, 12, 31, 23, 59, 59};
    EXPECT_EQ(civil_time(kLatestClockSecond, 0), last);
    EXPECT_EQ(civil_time(std::numeric_limits<std::uint64_t>::max(), 2), last);
    EXPECT_EQ(civil_time(kLatestClockSecond - 3600, 2), last);
    EXPECT_EQ(civil_time(100, -1), (CivilTime{1970, 1, 1, 0, 0, 0}));
}

// The result is unsigned, so a negative count passed straight through would turn into an instant
// in the far future.
TEST(UnixSecondsTest, DropsFractionsAndShowsTimesBeforeTheEpochAsTheEpoch) {
    using std::chrono::system_clock;
    using namespace std::chrono_literals;
    EXPECT_EQ(unix_seconds_of(system_clock::time_point(1711846800s + 999ms)), 1711846800u);
    EXPECT_EQ(unix_seconds_of(system_clock::time_point(-3600s)), 0u);
    EXPECT_EQ(unix_seconds_of(system_clock::time_point(-500ms)), 0u);
}

// An empty cache counts as out of date. The return value tells whether the texts were rebuilt, and
// the same second leaves them as they are. The third call crosses the March switch, so the summer
// flag has to be renewed with the texts.
TEST(ClockCacheTest, BuildsTheTextsOncePerSecond) {
    std::optional<ClockTexts> cache;
    EXPECT_TRUE(refresh_clock_texts(cache, 1711846799));
    EXPECT_FALSE(refresh_clock_texts(cache, 1711846799));
    EXPECT_EQ(cache->local_time, "01:59:59");
    EXPECT_TRUE(refresh_clock_texts(cache, 1711846800));
    EXPECT_EQ(cache->local_time, "03:00:00");
    EXPECT_TRUE(cache->summer);
}

TEST(ClockColoursTest, LightThemeHasDarkerTimes) {
    const ClockColours light = clock_colours(Theme::Light);
    EXPECT_EQ(light.utc_time, (Rgba8{13, 71, 161, 255}));
    EXPECT_EQ(light.local_time, (Rgba8{46, 125, 50, 255}));
    EXPECT_EQ(light.label, (Rgba8{80, 80, 85, 255}));
    // These three themes share one palette; the light theme alone differs.
    for (Theme theme : {Theme::Dark, Theme::MediumDark, Theme::Colorful}) {
        const ClockColours c = clock_colours(theme);
        EXPECT_EQ(c.utc_time, (Rgba8{100, 200, 255, 255}));
        EXPECT_EQ(c.local_time, (Rgba8{0, 230, 118, 255}));
        EXPECT_EQ(c.label, (Rgba8{220, 220, 220, 255}));
        EXPECT_EQ(c.date, (Rgba8{160, 160, 160, 255}));
    }
    EXPECT_EQ(zone_label(true), "CEST (UTC+2) :");
    EXPECT_EQ(zone_label(false), "CET (UTC+1) :");
}

} // namespace
} // namespace tavirex
