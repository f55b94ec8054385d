#include "gui/widgets/meter_readouts.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace tavirex {
namespace {

// Nearest whole number, halves away from zero, held at `most`.
long rounded_at_most(float value, long most) {
    return std::min(std::lround(value), most);
}

} // namespace

std::string s_meter_text(std::uint8_t raw) {
    if (raw < 13) return "S0";
    if (raw < 120) return fmt::format("S{}", raw / 13);
    return fmt::format("S9 +{}dB", (raw - 120) / 2);
}

std::string swr_text(std::uint8_t raw) {
    if (raw == 0) return "1.0";
    if (raw > 120) return ">3.0";
    const float ratio = static_cast<float>(raw) / 120.0f;
    const float swr = ratio * 2.0f + 1.0f;
    return fmt::format("{:.1f}", swr);
}

std::string alc_text(std::uint8_t raw) {
    const float percent = static_cast<float>(raw) / 120.0f * 100.0f;
    return fmt::format("{}%", rounded_at_most(percent, 100));
}

std::string comp_text(std::uint8_t raw) {
    const float db = static_cast<float>(raw) / 210.0f * 25.5f;
    return fmt::format("{}dB", rounded_at_most(db, 25));
}

std::string power_text(std::uint8_t raw) {
    const float watts = static_cast<float>(raw) * 0.46948355f;
    return fmt::format("{}W", rounded_at_most(watts, 100));
}

} // namespace tavirex
