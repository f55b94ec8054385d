#pragma once
// Joins the data frames of one spectrum-scope sweep (CI-V 27 00) into one scope line.

#include "comm/radio_event.h"
#include "comm/radio_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// A line is complete once it holds the model's points (an IC-7300 sweep carries exactly 475).
inline constexpr std::size_t kScopeLinePoints = 475;
inline constexpr std::size_t kScopeLineReserve = 704; // the IC-7610's 689 points fit
// The amplitude every scope line carries at full scale, whatever the model's own (the IC-7610's is 200).
inline constexpr std::uint8_t kScopeLineFullScale = 160;

// Handles one scope data frame (27 00, at least 9 bytes with its FD) of the main scope; a frame of the sub
// receiver's scope (main/sub byte 01) is not part of the main scope's line. The first frame of a sweep starts
// a new line and may report the span; the following ones, up to the model's last sequence, add their points,
// and the frame that completes the line gives it as a ScopeLine event, its points scaled to
// kScopeLineFullScale.
std::optional<RadioEvent> assemble_scope_frame(std::span<const std::uint8_t> frame,
                                               std::vector<std::uint8_t>& line,
                                               const ScopeGeometry& geometry = kScope475);

// The span of a 5-byte half-span field, as a ScopeSpan event; none when the radio has no such span.
std::optional<RadioEvent> scope_span_from_field(std::span<const std::uint8_t, 5> field);

} // namespace tavirex
