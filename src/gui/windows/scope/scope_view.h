#pragma once
// What the scope window decides, free of any window: the span list, the frequency under a point of the
// trace, the trace's points and colours, and the dashes of the centre marks.

#include "gui/app/rgba.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

struct ScopeSpanChoice {
    std::uint32_t span_hz;
    std::string_view text;
};

inline constexpr std::array<ScopeSpanChoice, 8> kScopeSpanChoices{{
    {5'000, "±2.5 kHz"},
    {10'000, "±5.0 kHz"},
    {20'000, "±10 kHz"},
    {50'000, "±25 kHz"},
    {100'000, "±50 kHz"},
    {200'000, "±100 kHz"},
    {500'000, "±250 kHz"},
    {1'000'000, "±500 kHz"},
}};

// A spectrum byte at or above this reaches the top of the trace.
inline constexpr float kScopeFullScale = 160.0f;

// Text of the list entry for a span; nothing for a span off the list (a hand-edited setting).
std::optional<std::string_view> scope_span_text(std::uint32_t span_hz);

// The closed box's text: the entry's, or the span in kHz when it matches none.
std::string scope_span_label(std::uint32_t span_hz);

// 100 Hz up to a span of 50 kHz, 1 kHz above.
std::uint32_t scope_rounding_step(std::uint32_t span_hz);
// Decimals of a frequency shown in MHz: 4 up to a span of 50 kHz, 3 above.
int scope_mhz_decimals(std::uint32_t span_hz);

// The pointer's fraction of the width, 0 at the left edge and 1 at the right; 0.5 for an empty width or a
// non-finite position.
float scope_fraction(float x, float left, float width);

// The frequency at a fraction of the width, rounded to the span's step (halves away from zero); may be
// negative or beyond the radio for a wide span near a band edge.
double scope_frequency_at(std::uint64_t frequency, std::uint32_t span_hz, float fraction);

// A frequency as the tuning setter takes it: truncated, saturated to the signed 64-bit range, NaN gives 0.
std::int64_t scope_tuning_hz(double hz);

// "14.0740 MHz" (decimals after the span).
std::string scope_mhz_text(double hz, std::uint32_t span_hz);

// The trace colour for an amplitude byte: green to yellow to red.
Rgba scope_trace_colour(std::uint32_t amplitude);

struct ScopePoint {
    float x = 0;
    float y = 0;
};

// Point i of n at x = left + i * (width / n), y = bottom - height * min(byte / 160, 1).
std::vector<ScopePoint> scope_trace_points(std::span<const std::uint8_t> line, float left, float bottom,
                                           float width, float height);

// Amplitude of the segment from point i to point i + 1: the integer mean of the two bytes.
std::uint32_t scope_segment_amplitude(std::span<const std::uint8_t> line, std::size_t i);

struct ScopeDash {
    float top = 0;
    float bottom = 0;
};

// Dashes `length` long every `period` from `top` while they start above `bottom`, cut at `bottom`.
std::vector<ScopeDash> scope_dashes(float top, float bottom, float length, float period);

// Whether the cursor's frequency text goes to the right of the cursor line (else to its left).
inline bool scope_text_right_of_cursor(float fraction) {
    return fraction <= 0.75f;
}

// The cursor label under the trace; the frequency only when the pointer was over an area.
std::string scope_cursor_label(std::string_view history, std::string_view cursor, std::string_view click,
                               std::optional<double> hz, std::uint32_t span_hz);

} // namespace tavirex
