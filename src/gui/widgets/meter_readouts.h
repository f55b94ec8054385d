#pragma once
// The texts the meter bars show next to their captions, worked out from the radio's raw readings (0 to 255).
// All arithmetic is in single precision, as the radio's scales are defined in it.

#include <cstdint>
#include <string>

namespace tavirex {

// "S0" to "S9", then "S9 +{}dB" above S9 in steps of two raw units.
std::string s_meter_text(std::uint8_t raw);
// "1.0" to "3.0" with one decimal, then ">3.0".
std::string swr_text(std::uint8_t raw);
// "{}%", at most 100.
std::string alc_text(std::uint8_t raw);
// "{}dB", at most 25.
std::string comp_text(std::uint8_t raw);
// "{}W", at most 100.
std::string power_text(std::uint8_t raw);

// One of the routines above.
using MeterReadout = std::string (*)(std::uint8_t raw);

} // namespace tavirex
