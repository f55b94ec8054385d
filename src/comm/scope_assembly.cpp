/*
 * Builds a scope line over several calls, with the caller's vector as the only state kept between
 * them. The frame of sequence 1 empties it and may yield a span event; later frames append
 * rescaled points. Once the vector holds enough points, it is moved into a line event and left
 * empty for the next sweep.
 */
#include "comm/scope_assembly.h"

#include "comm/civ_codec.h"

#include <algorithm>

namespace tavirex {
namespace {

constexpr std::size_t kReceiverOffset = 6;
constexpr std::size_t kSequenceOffset = 7;
constexpr std::size_t kScopeModeOffset = 9;
constexpr std::size_t kHeaderHalfSpanOffset = 15;
constexpr std::size_t kHeaderMinLength = 22;
constexpr std::size_t kPointsOffset = 9;
constexpr std::uint8_t kFirstSequence = 0x01;
constexpr std::uint8_t kMainReceiver = 0x00;

// Centre modes (00, 02) carry a half span; the fixed modes (01, 03) carry edge frequencies instead.
bool is_centre_mode(std::uint8_t mode) {
    // Only bit 1 is ignored: 0x02 gives 0 and passes, 0x03 gives 1 and fails.
    return (mode & 0xFD) == 0;
}

std::optional<RadioEvent> sweep_header(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& line) {
    // Cleared before the checks, so even a rejected header discards points left from an unfinished
    // sweep.
    line.clear();
    if (frame.size() < kHeaderMinLength || !is_centre_mode(frame[kScopeModeOffset])) return std::nullopt;
    return scope_span_from_field(frame.subspan(kHeaderHalfSpanOffset).first<5>());
}

std::uint8_t to_line_scale(std::uint8_t point, std::uint8_t amplitude_max) {
    const unsigned clamped = std::min(point, amplitude_max);
    // Half the divisor rounds to nearest: with a maximum of 200, point 101 gives 16260 / 200 = 81.
    return static_cast<std::uint8_t>((clamped * kScopeLineFullScale + amplitude_max / 2) / amplitude_max);
}

std::optional<RadioEvent> sweep_points(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& line,
                                       const ScopeGeometry& geometry) {
    // The size test keeps the unsigned subtraction from wrapping; the frame's last byte is not a
    // point.
    if (frame.size() >= kPointsOffset + 1) {
        const auto points = frame.subspan(kPointsOffset, frame.size() - 1 - kPointsOffset);
        for (const std::uint8_t point : points)
            line.push_back(to_line_scale(point, geometry.amplitude_max));
    }
    if (line.size() < geometry.points) return std::nullopt;
    auto event = scope_line_event(std::move(line));
    // A moved-from vector has unspecified contents, so a fresh one is assigned.
    line = {};
    line.reserve(kScopeLineReserve);
    return event;
}

} // namespace

std::optional<RadioEvent> scope_span_from_field(std::span<const std::uint8_t, 5> field) {
    const auto span = half_span_to_span(half_span_from_field(field));
    if (!span) return std::nullopt;
    return scope_span_event(*span);
}

std::optional<RadioEvent> assemble_scope_frame(std::span<const std::uint8_t> frame,
                                               std::vector<std::uint8_t>& line,
                                               const ScopeGeometry& geometry) {
    if (frame.size() <= kSequenceOffset || frame[kReceiverOffset] != kMainReceiver) return std::nullopt;
    const auto sequence = frame[kSequenceOffset];
    if (sequence == kFirstSequence) return sweep_header(frame, line);
    if (sequence > kFirstSequence && sequence <= geometry.last_sequence)
        return sweep_points(frame, line, geometry);
    return std::nullopt;
}

} // namespace tavirex
