#pragma once
// What the memories, EiBi and probable-stations lists decide and show, free of any window: the mode tag of a
// row, which memories are listed as near, whether a scheduled station is on the air at a UTC time, and the
// address of a web search for a station.

#include "comm/radio_mode.h"
#include "database/memories.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// "[LSB]", "[USB]", "[AM]", "[CW]", "[FM]".
std::string mode_tag(RadioMode mode);

// The indices of the memories at most 2000 Hz from the current frequency, in list order.
std::vector<std::size_t> memory_hits(std::span<const MemoryEntry> memories, std::uint64_t current_hz);

struct UtcClock {
    int hour = 0;
    int minute = 0;
    int hhmm = 0; // hour × 100 + minute: 21:05 is 2105
};

// The time of day of Unix seconds; an instant before 1970 counts as 1970-01-01 00:00.
UtcClock utc_clock(std::int64_t unix_seconds);

// "{label} (UTC hh:mm)".
std::string probable_header(std::string_view label, const UtcClock& clock);

// Whether a broadcast of hours "HHMM-HHMM" (UTC) is on the air at `now_hhmm`; a range whose start is after
// its end runs past midnight. Anything but two parts joined by one '-' is never on the air; an unreadable
// part counts as 0.
bool on_air(std::string_view hours, int now_hhmm);

// The text encoded for a URL query: unreserved bytes kept, a space as '+', every other byte as %XX.
std::string encode_query_component(std::string_view text);

inline constexpr std::string_view kWebSearchAddress = "https://www.google.com/search?q=";

// The search for a station: "{name} {kHz} kHz", kHz rounded down.
std::string web_search_url(std::string_view name, std::uint64_t hz);

} // namespace tavirex
