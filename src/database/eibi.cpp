/*
 * Looks up schedule entries by frequency band or by station name. A typed text is first turned
 * into a plan, a range or a LIKE pattern, and the plan then decides both the SQL and the values
 * bound to it. Each lookup opens its own connection, and a failure to open, prepare or bind ends
 * in an empty list rather than an error.
 */
#include "database/eibi.h"

#include "database/case_fold.h"
#include "database/database.h"
#include "database/number_text.h"
#include "platform/saturating_cast.h"
#include "platform/utf8.h"

#include <limits>

namespace tavirex {
namespace {

// The column order is shared by the three queries and by the export in eibi_csv.cpp, because
// `map_eibi_row` reads by position. The limit of 50 is written out here and has to agree with
// `kEibiSearchLimit`.
constexpr std::string_view kRangeLimitedSql =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND frequency <= ?2 "
    "ORDER BY frequency ASC LIMIT 50";
constexpr std::string_view kNameSql =
    "SELECT frequency, station, time, language, target FROM eibi WHERE casefold(station) LIKE casefold(?1) "
    "ORDER BY frequency ASC LIMIT 50";
constexpr std::string_view kRangeAllSql =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND frequency <= ?2 "
    "ORDER BY frequency ASC";

// Half-widths in Hz: 100 kHz, 10 kHz and 2 kHz on either side of the centre.
constexpr std::uint64_t kBlankSearchHalfWidth = 100000;
constexpr std::uint64_t kNumberSearchHalfWidth = 10000;
constexpr std::uint64_t kNearHalfWidth = 2000;

// Saturating keeps a low centre from wrapping round: 1500 with a half-width of 2000 gives 0 to
// 3500.
EibiRange range_around(std::uint64_t centre, std::uint64_t half_width) {
    return {saturating_sub(centre, half_width), saturating_add(centre, half_width)};
}

std::vector<EibiEntry> read_entries(Statement& query) {
    std::vector<EibiEntry> entries;
    while (true) {
        auto outcome = query.step();
        if (!outcome || *outcome == StepOutcome::Done) return entries; // a step error keeps what was read
        // A row that cannot be mapped is skipped and the reading goes on.
        if (auto entry = map_eibi_row(query)) entries.push_back(std::move(*entry));
    }
}

// Bounds beyond the engine's signed 64-bit integers cannot be bound, and give no rows.
Status bind_range(Statement& query, const EibiRange& range) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (range.lower > kMax || range.upper > kMax) return make_error("borne de fréquence hors limites");
    if (auto bound = query.bind_int64(1, static_cast<std::int64_t>(range.lower)); !bound) return bound;
    return query.bind_int64(2, static_cast<std::int64_t>(range.upper));
}

std::vector<EibiEntry> run_query(std::string_view sql, const EibiSearch& search) {
    auto connection = open_database();
    if (!connection) return {};
    // Station names are matched without regard to case in any script, not only in ASCII.
    if (!define_case_fold(*connection)) return {};
    // SQLite resolves function names while preparing, so `casefold` has to be defined on this
    // connection before this point.
    auto query = connection->prepare(sql);
    if (!query) return {};
    // The alternative held must match the SQL passed in: a range fills ?1 and ?2, a name pattern
    // only ?1.
    const Status bound = std::holds_alternative<EibiRange>(search)
                             ? bind_range(*query, std::get<EibiRange>(search))
                             : query->bind_text(1, std::get<EibiNamePattern>(search).pattern);
    if (!bound) return {};
    return read_entries(*query);
}

} // namespace

EibiSearch plan_eibi_search(std::string_view search_text, std::uint64_t current_frequency) {
    if (is_blank_text(search_text)) return range_around(current_frequency, kBlankSearchHalfWidth);
    // The number is taken as kHz and stored frequencies are in Hz: "6070" searches 6060000 to
    // 6080000. This test comes before the name pattern, so a purely numeric text is not looked up
    // as a station name.
    if (const auto khz = parse_decimal_double(search_text))
        return range_around(saturating_cast<std::uint64_t>(*khz * 1000.0), kNumberSearchHalfWidth);
    std::string pattern;
    pattern.reserve(search_text.size() + 2);
    pattern.append("%").append(search_text).append("%");
    return EibiNamePattern{std::move(pattern)};
}

std::vector<EibiEntry> search_eibi(std::string_view search_text, std::uint64_t current_frequency) {
    const EibiSearch search = plan_eibi_search(search_text, current_frequency);
    return run_query(std::holds_alternative<EibiRange>(search) ? kRangeLimitedSql : kNameSql, search);
}

std::vector<EibiEntry> eibi_near_frequency(std::uint64_t frequency) {
    return run_query(kRangeAllSql, range_around(frequency, kNearHalfWidth));
}

// The query must already stand on a row. One unreadable column drops the whole entry, so callers
// get no half-filled ones.
std::optional<EibiEntry> map_eibi_row(const Statement& row) {
    const auto frequency = row.column_integer<std::uint64_t>(0);
    auto station = row.column_text(1);
    auto time = row.column_text(2);
    auto language = row.column_text(3);
    auto target = row.column_text(4);
    if (!frequency || !station || !time || !language || !target) return std::nullopt;
    return EibiEntry{*frequency, std::move(*station), std::move(*time), std::move(*language),
                     std::move(*target)};
}

} // namespace tavirex
