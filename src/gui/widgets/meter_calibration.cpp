/*
 * Finds the first calibration point not below the reading and interpolates from the point before
 * it; an empty list gives 0.
 */
#include "gui/widgets/meter_calibration.h"

namespace tavirex {

float calibrated_value(MeterCalibration points, std::uint8_t raw) {
    if (points.empty()) return 0.0f;
    if (raw <= points.front().raw) return points.front().value;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CalibrationPoint& low = points[i - 1];
        const CalibrationPoint& high = points[i];
        if (raw > high.raw) continue;
        const float span = static_cast<float>(high.raw - low.raw);
        // The reading is above low.raw here, so the span is at least 1. SWR raw 100 lies between
        // 80 and 120: t = 0.5 gives 2.5.
        const float t = static_cast<float>(raw - low.raw) / span;
        return low.value + t * (high.value - low.value);
    }
    return points.back().value;
}

} // namespace tavirex
