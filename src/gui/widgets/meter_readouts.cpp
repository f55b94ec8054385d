#include "gui/widgets/meter_readouts.h"

#include "gui/widgets/meter_calibration.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace tavirex {
namespace {

// Nearest whole number, halves away from zero, held at `most`.
long rounded_at_most(float value, long most) {
    return std::min(std::lround(value), most);
}

constexpr std::uint8_t kSwrTopRaw = 120; // 3.0, the top of the SWR scale

} // namespace

std::string s_meter_text(std::uint8_t raw) {
    return s_meter_text_on(raw, 120, 241);
}

std::string s_meter_text_on(std::uint8_t raw, std::uint8_t s9, std::uint8_t s9_plus_60) {
    const int unit = s9 / 9;
    if (raw < unit) return "S0";
    if (raw < s9) return fmt::format("S{}", std::min(raw / unit, 9));
    // Sixty decibels over the counts above S9, taken in pairs (two counts a decibel on the IC-7300).
    const int counts = std::max((s9_plus_60 - s9) / 2 * 2, 2);
    return fmt::format("S9 +{}dB", (raw - s9) * 60 / counts);
}

std::string swr_text(std::uint8_t raw) {
    if (raw > kSwrTopRaw) return ">3.0";
    return fmt::format("{:.1f}", calibrated_value(kSwrPoints, raw));
}

std::string alc_text(std::uint8_t raw) {
    return fmt::format("{}%", rounded_at_most(calibrated_value(kAlcPoints, raw), 100));
}

std::string comp_text(std::uint8_t raw) {
    return fmt::format("{}dB", rounded_at_most(calibrated_value(kCompressionPoints, raw), 30));
}

float power_share(std::uint8_t raw) {
    return calibrated_value(kPowerPoints, raw);
}

std::string power_text(std::uint8_t raw, float rated_watts) {
    return fmt::format("{}W", std::max(0L, std::lround(power_share(raw) * rated_watts)));
}

} // namespace tavirex
