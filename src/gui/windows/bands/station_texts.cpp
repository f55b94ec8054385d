/*
 * Holds the plain calculations behind the station lists: values in, values or strings out, with no
 * state kept between calls. Times of day are compared as HHMM numbers: utc_clock makes one from
 * the clock, and on_air reads two from the schedule's text. The search address is built by
 * composing the query, encoding it and appending it to the fixed prefix.
 */
#include "gui/windows/bands/station_texts.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <limits>

namespace tavirex {
namespace {

// Subtracts the smaller from the larger because unsigned subtraction wraps: a memory 1000 Hz below
// the current frequency would otherwise seem immensely far away.
std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

// An unsigned 32-bit decimal with an optional leading '+'; 0 when it cannot be read whole.
int hours_part(std::string_view text) {
    // from_chars accepts no '+', so one is removed by hand. A second sign, a '-' or trailing text
    // such as "12x" makes the whole part 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return 0;
    // Clocks only reach 2359; anything larger simply stays larger without overflowing an int.
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

std::string mode_tag(RadioMode mode) {
    return fmt::format("[{}]", radio_mode_settings_text(mode));
}

std::vector<std::size_t> memory_hits(std::span<const MemoryEntry> memories, std::uint64_t current_hz) {
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < memories.size(); ++i)
        if (distance(memories[i].frequency, current_hz) <= 2000) hits.push_back(i);
    return hits;
}

UtcClock utc_clock(std::int64_t unix_seconds) {
    // Negative values are raised to 0 because their remainders would be negative too. As an
    // example, 75,900 seconds give hour 21, minute 5 and hhmm 2105.
    const std::int64_t s = std::max<std::int64_t>(unix_seconds, 0);
    UtcClock clock;
    clock.hour = static_cast<int>((s / 3600) % 24);
    clock.minute = static_cast<int>((s / 60) % 60);
    clock.hhmm = clock.hour * 100 + clock.minute;
    return clock;
}

std::string probable_header(std::string_view label, const UtcClock& clock) {
    return fmt::format("{} (UTC {:02}:{:02})", label, clock.hour, clock.minute);
}

bool on_air(std::string_view hours, int now_hhmm) {
    const std::size_t dash = hours.find('-');
    if (dash == std::string_view::npos || hours.find('-', dash + 1) != std::string_view::npos) return false;
    const int start = hours_part(hours.substr(0, dash));
    const int end = hours_part(hours.substr(dash + 1));
    // Both ends count as on the air. For "2200-0200" the second test applies: 2330 passes by the
    // start, 130 passes by the end, and 1200 passes neither.
    if (start <= end) return start <= now_hhmm && now_hhmm <= end;
    return now_hhmm >= start || now_hhmm <= end;
}

std::string encode_query_component(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // char may be signed, and a byte above 127 would then be negative; the cast keeps it
        // within 0 to 255, so the UTF-8 letter "é" becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved)
            out.push_back(c);
        else if (byte == ' ')
            out.push_back('+');
        else
            out += fmt::format("%{:02X}", byte);
    }
    return out;
}

std::string web_search_url(std::string_view name, std::uint64_t hz) {
    // The query is encoded as a whole, after the frequency is added. "Radio X" at 9,655,500 Hz
    // becomes "Radio+X+9655+kHz".
    return fmt::format("{}{}", kWebSearchAddress,
                       encode_query_component(fmt::format("{} {} kHz", name, hz / 1000)));
}

} // namespace tavirex
