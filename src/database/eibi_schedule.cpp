#include "database/eibi_schedule.h"

#include "database/number_text.h"
#include "platform/saturating_cast.h"
#include "platform/utf8.h"

#include <array>
#include <cstdint>
#include <limits>

namespace tavirex {
namespace {

constexpr std::size_t kFieldsNeeded = 7;
// The table stores signed 64-bit integers: a frequency above that cannot be stored.
constexpr auto kLargestStorableFrequency =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// The first seven fields of a line; false when it has fewer. Fields after the seventh are ignored.
bool split_fields(std::string_view line, std::array<std::string_view, kFieldsNeeded>& fields) {
    std::size_t count = 0;
    while (count < kFieldsNeeded) {
        const std::size_t separator = line.find(';');
        fields[count++] = line.substr(0, separator);
        if (separator == std::string_view::npos) break;
        line.remove_prefix(separator + 1);
    }
    return count == kFieldsNeeded;
}

std::string trimmed(std::string_view field) {
    return std::string(trim_unicode_whitespace(field));
}

} // namespace

std::optional<EibiEntry> parse_eibi_line(std::string_view line) {
    if (line.starts_with("kHz") || is_blank_text(line)) return std::nullopt;
    std::array<std::string_view, kFieldsNeeded> fields;
    if (!split_fields(line, fields)) return std::nullopt;
    const auto khz = parse_decimal_double(trim_unicode_whitespace(fields[0]));
    if (!khz) return std::nullopt;
    const auto frequency = saturating_cast<std::uint64_t>(*khz * 1000.0);
    if (frequency > kLargestStorableFrequency) return std::nullopt;
    return EibiEntry{frequency, trimmed(fields[4]), trimmed(fields[1]), trimmed(fields[5]),
                     trimmed(fields[6])};
}

std::vector<EibiEntry> parse_eibi_schedule(std::string_view text) {
    std::vector<EibiEntry> entries;
    entries.reserve(text.size() / 64); // the real file's lines are about that long
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (auto entry = parse_eibi_line(line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace tavirex
