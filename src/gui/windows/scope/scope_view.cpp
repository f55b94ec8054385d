/*
 * Turns spans, pointer positions and spectrum bytes into the texts, frequencies, colours and
 * coordinates of the scope. A pointer position becomes a fraction, the fraction a rounded
 * frequency, and that a text or a whole number for tuning. Rounding and decimals change at the
 * same span limit, so the shown digits suit the step. The functions keep no state.
 */
#include "gui/windows/scope/scope_view.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace tavirex {

namespace {

constexpr std::uint32_t kFineSpanLimit = 50'000;

std::uint8_t channel(float v) {
    // Clamped first, because casting a float outside the byte's range is undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

std::optional<std::string_view> scope_span_text(std::uint32_t span_hz) {
    for (const ScopeSpanChoice& choice : kScopeSpanChoices)
        if (choice.span_hz == span_hz) return choice.text;
    return std::nullopt;
}

std::string scope_span_label(std::uint32_t span_hz) {
    if (const auto text = scope_span_text(span_hz)) return std::string(*text);
    // The g format drops trailing zeros: 12,500 Hz gives "12.5 kHz".
    return fmt::format("{:g} kHz", static_cast<double>(span_hz) / 1000.0);
}

std::uint32_t scope_rounding_step(std::uint32_t span_hz) {
    return span_hz <= kFineSpanLimit ? 100 : 1000;
}

int scope_mhz_decimals(std::uint32_t span_hz) {
    return span_hz <= kFineSpanLimit ? 4 : 3;
}

float scope_fraction(float x, float left, float width) {
    // Written as a negation so that a NaN width is caught along with zero and negative ones.
    if (!(width > 0) || !std::isfinite(x) || !std::isfinite(left)) return 0.5f;
    return std::clamp((x - left) / width, 0.0f, 1.0f);
}

double scope_frequency_at(std::uint64_t frequency, std::uint32_t span_hz, float fraction) {
    // A fraction of 0.75 at a 100 kHz span is 25,000 Hz above the centre.
    const float offset = static_cast<float>(span_hz) * (fraction - 0.5f);
    const double hz = static_cast<double>(frequency) + static_cast<double>(offset);
    const double step = scope_rounding_step(span_hz);
    return step * std::round(hz / step);
}

std::int64_t scope_tuning_hz(double hz) {
    if (std::isnan(hz)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    // The limits are tested before the cast, which is undefined for a double out of range.
    if (hz >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (hz <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(hz);
}

std::string scope_mhz_text(double hz, std::uint32_t span_hz) {
    return fmt::format("{:.{}f} MHz", hz / 1'000'000.0, scope_mhz_decimals(span_hz));
}

Rgba scope_trace_colour(std::uint32_t amplitude) {
    const float s = static_cast<float>(amplitude) / kScopeFullScale;
    // Amplitude 24 gives 0, 64 gives 0.5 and 104 gives 1. Both halves meet at yellow (255, 235,
    // 0), so the colour does not jump.
    const float t = std::clamp((s - 0.15f) / (0.65f - 0.15f), 0.0f, 1.0f);
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return Rgba{channel(255.0f * u), channel(220.0f + 15.0f * u), channel(80.0f - 80.0f * u), 255};
    }
    const float u = 2.0f * (t - 0.5f);
    return Rgba{255, channel(235.0f - 205.0f * u), 0, 255};
}

std::vector<ScopePoint> scope_trace_points(std::span<const std::uint8_t> line, float left, float bottom,
                                           float width, float height) {
    std::vector<ScopePoint> points;
    if (line.empty()) return points;
    points.reserve(line.size());
    // Divided by the count, not the count less one, so the last point stops a step short of the
    // right edge: four bytes over 400 points lie at 0, 100, 200 and 300.
    const float step = width / static_cast<float>(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const float level = std::min(static_cast<float>(line[i]) / kScopeFullScale, 1.0f);
        points.push_back({left + static_cast<float>(i) * step, bottom - height * level});
    }
    return points;
}

std::uint32_t scope_segment_amplitude(std::span<const std::uint8_t> line, std::size_t i) {
    // The caller must keep i + 1 inside the line. Bytes 100 and 101 give 100.
    return (static_cast<std::uint32_t>(line[i]) + line[i + 1]) / 2;
}

std::vector<ScopeDash> scope_dashes(float top, float bottom, float length, float period) {
    std::vector<ScopeDash> dashes;
    // A period of zero or less, or an infinite bottom, would keep the loop from ending.
    if (!(period > 0) || !std::isfinite(top) || !std::isfinite(bottom)) return dashes;
    // From 0 to 80 with length 3 and period 6, the last dash starts at 78 and is cut at 80.
    for (float y = top; y < bottom; y += period)
        dashes.push_back({y, std::min(y + length, bottom)});
    return dashes;
}

std::string scope_cursor_label(std::string_view history, std::string_view cursor, std::string_view click,
                               std::optional<double> hz, std::uint32_t span_hz) {
    if (!hz) return fmt::format("{} - {}", history, click);
    return fmt::format("{} - {} : {:.{}f} MHz ({})", history, cursor, *hz / 1'000'000.0,
                       scope_mhz_decimals(span_hz), click);
}

} // namespace tavirex
