/*
 * Checks the plain functions behind the stations card: mode tags, nearby memories, the UTC clock,
 * schedule hours and the web search address. They take their inputs as arguments, so no window or
 * database is needed.
 */
#include "gui/windows/bands/station_texts.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(StationTexts, ModeTagInBrackets) {
    EXPECT_EQ(mode_tag(RadioMode::Lsb), "[LSB]");
    EXPECT_EQ(mode_tag(RadioMode::Fm), "[FM]");
}

TEST(StationTexts, MemoryHitsLieWithinTwoKilohertzInListOrder) {
    std::vector<MemoryEntry> memories(5);
    memories[0].frequency = 6'157'000;
    memories[1].frequency = 6'153'000;
    memories[2].frequency = 6'157'001;
    memories[3].frequency = 6'155'000;
    // Zero lies 1,000 Hz from the 1,000 Hz asked for below, so it is a hit. An unsigned 1,000 -
    // 2,000 would wrap round and lose it.
    memories[4].frequency = 0;
    EXPECT_EQ(memory_hits(memories, 6'155'000), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(memory_hits(memories, 1'000), (std::vector<std::size_t>{4}));
}

TEST(StationTexts, UtcClockFromUnixSeconds) {
    // Subtracting the remainder gives midnight of that day, to which 09:05:59 is added; the
    // seconds are dropped.
    const UtcClock at = utc_clock(1'700'000'000 - 1'700'000'000 % 86'400 + 9 * 3600 + 5 * 60 + 59);
    EXPECT_EQ(at.hour, 9);
    EXPECT_EQ(at.minute, 5);
    EXPECT_EQ(at.hhmm, 905);
    EXPECT_EQ(probable_header("Stations", at), "Stations (UTC 09:05)");
    EXPECT_EQ(utc_clock(-5000).hhmm, 0); // before 1970
    EXPECT_EQ(utc_clock(21 * 3600 + 5 * 60).hhmm, 2105);
}

struct AirCase {
    const char* hours;
    int now;
    bool live;
};

// Both ends count as on air, and a start later than the end runs over midnight. Exactly one dash
// is required. A part that cannot be read counts as 0: " 0600-0700" becomes 0 to 700, and the
// overflowing end gives 600 to 0, over midnight.
TEST(StationTexts, OnAirFromTheScheduleHours) {
    const std::vector<AirCase> cases{
        {"2200-0600", 2200, true},
        {"2200-0600", 2359, true},
        {"2200-0600", 0, true},
        {"2200-0600", 600, true},
        {"2200-0600", 601, false},
        {"2200-0600", 2159, false},
        {"0000-2400", 0, true},
        {"0000-2400", 2359, true},
        {"1200-1200", 1200, true},
        {"1200-1200", 1201, false},
        {"", 0, false},
        {"0600", 600, false},
        {"0600-0700-0800", 630, false},
        {"xx-0300", 0, true},
        {"xx-0300", 300, true},
        {"xx-0300", 301, false},
        {"+0600-0700", 630, true},
        {" 0600-0700", 300, true},
        {"0600-99999999999", 630, true},
        {"-", 0, true},
        {"-", 1, false},
    };
    for (const AirCase& c : cases)
        EXPECT_EQ(on_air(c.hours, c.now), c.live) << c.hours << " at " << c.now;
}

TEST(StationTexts, QueryEncodingAndSearchAddress) {
    EXPECT_EQ(encode_query_component("Radio Ö1 6155 kHz"), "Radio+%C3%961+6155+kHz");
    EXPECT_EQ(encode_query_component("a-b.c_d~e"), "a-b.c_d~e");
    EXPECT_EQ(encode_query_component("&=?/+%\"'"), "%26%3D%3F%2F%2B%25%22%27");
    EXPECT_EQ(web_search_url("Radio Ö1", 6'155'999),
              "https://www.google.com/search?q=Radio+%C3%961+6155+kHz");
    // 999 Hz is cut down to 0 kHz, and the empty name still leaves its separating space, encoded
    // as a plus.
    EXPECT_EQ(web_search_url("", 999), "https://www.google.com/search?q=+0+kHz");
}

} // namespace
} // namespace tavirex
