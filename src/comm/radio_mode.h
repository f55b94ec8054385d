#pragma once
// The operating modes the program drives; each value is the mode's CI-V code.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

enum class RadioMode : std::uint8_t { Lsb = 0, Usb = 1, Am = 2, Cw = 3, Fm = 5 };

// "Lsb", "Usb", "Am", "Cw", "Fm".
std::string_view radio_mode_name(RadioMode mode);
// The mode of a CI-V mode code; none for 4 (RTTY) and every code above 5.
std::optional<RadioMode> radio_mode_from_code(std::uint8_t code);
// The settings table keeps the upper-case name: "LSB", "USB", "AM", "CW", "FM".
std::string_view radio_mode_settings_text(RadioMode mode);
std::optional<RadioMode> radio_mode_from_settings_text(std::string_view text);

} // namespace tavirex
