#pragma once
// The EiBi short-wave schedule as the program reads it: one scheduled transmission per row, the search behind
// the EiBi tab and the list of stations near a frequency.

#include "database/sqlite_statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavirex {

struct EibiEntry {
    std::uint64_t frequency = 0; // Hz
    std::string station;
    std::string time; // UTC start and end, as the schedule gives them
    std::string language;
    std::string target;
    bool operator==(const EibiEntry&) const = default;
};

inline constexpr std::size_t kEibiSearchLimit = 50;

// Frequencies in Hz, both bounds included.
struct EibiRange {
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
    bool operator==(const EibiRange&) const = default;
};

// A search by station name: the LIKE pattern.
struct EibiNamePattern {
    std::string pattern;
    bool operator==(const EibiNamePattern&) const = default;
};

using EibiSearch = std::variant<EibiRange, EibiNamePattern>;

// What a typed search asks for: blank text, the band around the current frequency; a number, the band around
// that many kHz; any other text, the stations whose name holds it (its '%' and '_' act as wildcards).
EibiSearch plan_eibi_search(std::string_view search_text, std::uint64_t current_frequency);

// At most 50 entries by ascending frequency; empty on any failure.
std::vector<EibiEntry> search_eibi(std::string_view search_text, std::uint64_t current_frequency);

// Every entry within 2 kHz of the frequency, by ascending frequency; empty on any failure.
std::vector<EibiEntry> eibi_near_frequency(std::uint64_t frequency);

// One row of frequency, station, time, language, target; none when a column cannot be read.
std::optional<EibiEntry> map_eibi_row(const Statement& row);

} // namespace tavirex
