/*
 * Turns a Unix second into the UTC and Central European texts of the clock by arithmetic alone,
 * without the system's time zone data. clock_texts_at first computes UTC, decides from it whether
 * summer time holds, and then computes local time with an offset of 2 or 1 hours.
 * refresh_clock_texts keeps the result and repeats that work when the second differs.
 */
#include "gui/windows/clock/clock_time.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace tavirex {
namespace {

constexpr std::uint64_t kSecondsPerDay = 86'400;

std::uint64_t year_length(std::int32_t year) {
    return is_leap_year(year) ? 366 : 365;
}

// The month must be 1 to 12, as it is used as an array index without a check.
std::uint64_t month_length(std::int32_t year, std::int32_t month) {
    static constexpr std::array<std::uint64_t, 12> kLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap_year(year)) return 29;
    return kLengths[static_cast<std::size_t>(month - 1)];
}

// The weekday key of the year in the last-Sunday formulas (integer arithmetic, truncating division).
std::int32_t sunday_key(std::int32_t year) {
    return 5 * (year / 100) + (year / 400) + (year % 100) + ((year % 100) / 4);
}

} // namespace

bool is_leap_year(std::int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

CivilTime civil_time(std::uint64_t unix_seconds, std::int32_t offset_hours) {
    // Clamped on both sides so no offset can wrap around and no instant walks past year 9999.
    const std::int64_t shift = static_cast<std::int64_t>(offset_hours) * 3600;
    std::uint64_t t = std::min(unix_seconds, kLatestClockSecond);
    // The size of a negative shift is compared before it is subtracted, so 1800 seconds moved one
    // hour west give 0 instead of wrapping.
    if (shift < 0)
        t = t > static_cast<std::uint64_t>(-shift) ? t - static_cast<std::uint64_t>(-shift) : 0;
    else
        t = std::min(t + static_cast<std::uint64_t>(shift), kLatestClockSecond);

    std::uint64_t days = t / kSecondsPerDay;
    const std::uint64_t rest = t % kSecondsPerDay;
    CivilTime out;
    // Starts from the default 1970-01-01 with days counted from zero. Equality moves on as well:
    // day 365 is the first day of 1971.
    while (days >= year_length(out.year)) {
        days -= year_length(out.year);
        ++out.year;
    }
    // Runs after the year is settled, so February has its right length. Fewer days than a year
    // remain, so the walk ends by December.
    while (days >= month_length(out.year, out.month)) {
        days -= month_length(out.year, out.month);
        ++out.month;
    }
    out.day = static_cast<std::int32_t>(days) + 1;
    out.hour = static_cast<std::int32_t>(rest / 3600);
    out.minute = static_cast<std::int32_t>((rest / 60) % 60);
    out.second = static_cast<std::int32_t>(rest % 60);
    return out;
}

std::int32_t last_sunday_of_march(std::int32_t year) {
    return 31 - ((sunday_key(year) + 40) % 7);
}

std::int32_t last_sunday_of_october(std::int32_t year) {
    return 31 - ((sunday_key(year) + 58) % 7);
}

// Expects UTC, since both changes are fixed at 01:00 UTC; local time would move them. In 2024 it
// turns true on 31 March at 01:00 and false on 27 October at 01:00.
bool is_summer_time(const CivilTime& utc) {
    if (utc.month >= 4 && utc.month <= 9) return true;
    if (utc.month == 3) {
        const std::int32_t last = last_sunday_of_march(utc.year);
        return utc.day > last || (utc.day == last && utc.hour >= 1);
    }
    if (utc.month == 10) {
        const std::int32_t last = last_sunday_of_october(utc.year);
        return utc.day < last || (utc.day == last && utc.hour < 1);
    }
    return false;
}

std::uint64_t unix_seconds_of(std::chrono::system_clock::time_point at) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // The sign is tested before the conversion, as a negative count would become a huge unsigned
    // number.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

std::string time_text(const CivilTime& t) {
    return fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
}

std::string date_text(const CivilTime& t) {
    return fmt::format("{:04}-{:02}-{:02}", t.year, t.month, t.day);
}

std::string_view zone_label(bool summer) {
    return summer ? "CEST (UTC+2) :" : "CET (UTC+1) :";
}

ClockTexts clock_texts_at(std::uint64_t unix_seconds) {
    const CivilTime utc = civil_time(unix_seconds, 0);
    const bool summer = is_summer_time(utc);
    const CivilTime local = civil_time(unix_seconds, summer ? 2 : 1);
    // The fields are filled by position, and four of them are strings, so swapping two would still
    // compile.
    return ClockTexts{time_text(utc),   time_text(local), date_text(utc),
                      date_text(local), unix_seconds,     summer};
}

bool refresh_clock_texts(std::optional<ClockTexts>& cache, std::uint64_t unix_seconds) {
    // Tests for equality and not for a later second, so the texts also follow a clock that is set
    // back.
    if (cache && cache->second == unix_seconds) return false;
    cache = clock_texts_at(unix_seconds);
    return true;
}

// Light has its own palette and other themes share the second one. The values go by position:
// label, UTC time, local time, date.
ClockColours clock_colours(Theme theme) {
    constexpr Rgba8 kDateGrey{160, 160, 160, 255};
    if (theme == Theme::Light) return {{80, 80, 85, 255}, {13, 71, 161, 255}, {46, 125, 50, 255}, kDateGrey};
    return {{220, 220, 220, 255}, {100, 200, 255, 255}, {0, 230, 118, 255}, kDateGrey};
}

} // namespace tavirex
