#pragma once
// The operating modes of the supported radios; each value is the mode's CI-V code. Which of them a model
// has is in its row of the model table (radio_model.h).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

enum class RadioMode : std::uint8_t {
    Lsb = 0x00,
    Usb = 0x01,
    Am = 0x02,
    Cw = 0x03,
    Rtty = 0x04,
    Fm = 0x05,
    Wfm = 0x06,
    CwR = 0x07,
    RttyR = 0x08,
    Psk = 0x12,
    PskR = 0x13,
    Dv = 0x17,
    Dd = 0x22,
};

// "Lsb", "Usb", "Am", "Cw", "Rtty", "Fm", "CwR", "RttyR", "Psk", "PskR", "Dv", "Wfm", "Dd".
std::string_view radio_mode_name(RadioMode mode);
// The mode of a CI-V mode code; none for a code no supported radio has.
std::optional<RadioMode> radio_mode_from_code(std::uint8_t code);
// The settings table, the memories and the VFO rows use the radio's own name: "LSB", "USB", "AM", "CW",
// "FM", and "RTTY", "CW-R", "RTTY-R", "PSK", "PSK-R", "DV", "WFM", "DD" for the modes without a button.
std::string_view radio_mode_settings_text(RadioMode mode);
std::optional<RadioMode> radio_mode_from_settings_text(std::string_view text);

} // namespace tavirex
