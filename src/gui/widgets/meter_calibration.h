#pragma once
// How the radio's raw meter readings (0 to 255) map to the values they stand for. Icom's meter scales are
// not straight lines: each meter is a short list of known points, with straight lines between them.

#include <cstdint>
#include <span>

namespace tavirex {

struct CalibrationPoint {
    std::uint8_t raw;
    float value;
};

// Points in rising raw order. Below the first point the first value holds, above the last the last.
using MeterCalibration = std::span<const CalibrationPoint>;

// Output power as a share of the rated power (0 to 1).
inline constexpr CalibrationPoint kPowerPoints[]{{0, 0.0f}, {143, 0.5f}, {213, 1.0f}};
// Standing wave ratio.
inline constexpr CalibrationPoint kSwrPoints[]{{0, 1.0f}, {48, 1.5f}, {80, 2.0f}, {120, 3.0f}};
// Speech compression in decibels.
inline constexpr CalibrationPoint kCompressionPoints[]{{0, 0.0f}, {130, 15.0f}, {241, 30.0f}};
// ALC in percent of its range.
inline constexpr CalibrationPoint kAlcPoints[]{{0, 0.0f}, {120, 100.0f}};

// The value a raw reading stands for, linear between the two points around it.
float calibrated_value(MeterCalibration points, std::uint8_t raw);

} // namespace tavirex
