#pragma once
// The texts the meter bars show next to their captions, worked out from the radio's raw readings (0 to 255)
// through each meter's calibration points. All arithmetic is in single precision.

#include <cstdint>
#include <string>

namespace tavirex {

// "S0" to "S9", then "S9 +{}dB" above S9 in steps of two raw units (S9 at 120, S9+60 at 241).
std::string s_meter_text(std::uint8_t raw);
// The same on a radio whose S9 and S9+60 readings are `s9` and `s9_plus_60` (the IC-7610's 124 and 246).
std::string s_meter_text_on(std::uint8_t raw, std::uint8_t s9, std::uint8_t s9_plus_60);
// "1.0" to "3.0" with one decimal, then ">3.0".
std::string swr_text(std::uint8_t raw);
// "{}%", at most 100.
std::string alc_text(std::uint8_t raw);
// "{}dB", at most 30.
std::string comp_text(std::uint8_t raw);
// "{}W" of the reading's share of `rated_watts`, the radio's full output power.
std::string power_text(std::uint8_t raw, float rated_watts);
// The share of the rated power (0 to 1) a power reading stands for; the power bar lights this share.
float power_share(std::uint8_t raw);

// One of the single-argument routines above.
using MeterReadout = std::string (*)(std::uint8_t raw);

} // namespace tavirex
