#include "comm/scope_assembly.h"

#include "comm/civ_codec.h"

namespace tavirex {
namespace {

constexpr std::size_t kSequenceOffset = 7;
constexpr std::size_t kScopeModeOffset = 9;
constexpr std::size_t kHeaderHalfSpanOffset = 15;
constexpr std::size_t kHeaderMinLength = 22;
constexpr std::size_t kPointsOffset = 9;
constexpr std::uint8_t kFirstSequence = 0x01;
constexpr std::uint8_t kLastSequence = 0x11;

// Centre modes (00, 02) carry a half span; the fixed modes (01, 03) carry edge frequencies instead.
bool is_centre_mode(std::uint8_t mode) {
    return (mode & 0xFD) == 0;
}

std::optional<RadioEvent> sweep_header(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& line) {
    line.clear();
    if (frame.size() < kHeaderMinLength || !is_centre_mode(frame[kScopeModeOffset])) return std::nullopt;
    return scope_span_from_field(frame.subspan(kHeaderHalfSpanOffset).first<5>());
}

std::optional<RadioEvent> sweep_points(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& line) {
    if (frame.size() >= kPointsOffset + 1) {
        const auto points = frame.subspan(kPointsOffset, frame.size() - 1 - kPointsOffset);
        line.insert(line.end(), points.begin(), points.end());
    }
    if (line.size() < kScopeLinePoints) return std::nullopt;
    auto event = scope_line_event(std::move(line));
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
                                               std::vector<std::uint8_t>& line) {
    if (frame.size() <= kSequenceOffset) return std::nullopt;
    const auto sequence = frame[kSequenceOffset];
    if (sequence == kFirstSequence) return sweep_header(frame, line);
    if (sequence > kFirstSequence && sequence <= kLastSequence) return sweep_points(frame, line);
    return std::nullopt;
}

} // namespace tavirex
