#pragma once
// The station clock's arithmetic: civil time from Unix seconds, the European summer-time rule (CEST from the
// last Sunday of March to the last Sunday of October, both at 01:00 UTC), and the texts the clock shows.

#include "gui/app/settings/theme.h"
#include "gui/theme/colour.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

struct CivilTime {
    std::int32_t year = 1970;
    std::int32_t month = 1; // 1..12
    std::int32_t day = 1;   // 1..31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The last second the clock can show (9999-12-31 23:59:59 UTC); later instants are shown as this one, so the
// four-digit year and the year walk stay bounded.
inline constexpr std::uint64_t kLatestClockSecond = 253'402'300'799;

// The civil time `offset_hours` east of UTC at `unix_seconds`.
CivilTime civil_time(std::uint64_t unix_seconds, std::int32_t offset_hours);

bool is_leap_year(std::int32_t year);

// Days of the month of the last Sunday of March and of October.
std::int32_t last_sunday_of_march(std::int32_t year);
std::int32_t last_sunday_of_october(std::int32_t year);

// Whether summer time is in force at this UTC civil time.
bool is_summer_time(const CivilTime& utc);

// Whole seconds since the epoch, fractions dropped; an instant before the epoch gives 0.
std::uint64_t unix_seconds_of(std::chrono::system_clock::time_point at);

// "HH:MM:SS" and "YYYY-MM-DD".
std::string time_text(const CivilTime& t);
std::string date_text(const CivilTime& t);

// "CEST (UTC+2) :" or "CET (UTC+1) :".
std::string_view zone_label(bool summer);

struct ClockTexts {
    std::string utc_time;
    std::string local_time;
    std::string utc_date;
    std::string local_date;
    std::uint64_t second = 0;
    bool summer = false;
};

ClockTexts clock_texts_at(std::uint64_t unix_seconds);

// Brings `cache` to `unix_seconds`, building the texts only when the second changed; true when it built them.
bool refresh_clock_texts(std::optional<ClockTexts>& cache, std::uint64_t unix_seconds);

struct ClockColours {
    Rgba8 label;
    Rgba8 utc_time;
    Rgba8 local_time;
    Rgba8 date;
};

ClockColours clock_colours(Theme theme);

} // namespace tavirex
