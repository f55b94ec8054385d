#pragma once
// The CI-V frame layout (FE FE <to> <from> <command> [<sub-command>] <data> FD) and the few whole frames
// the link sends outside the command table.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

using CivFrame = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kCivPreamble = 0xFE;
inline constexpr std::uint8_t kCivEndOfMessage = 0xFD;
// The program's own address on the CI-V bus.
inline constexpr std::uint8_t kControllerAddress = 0xE0;
// Destination of the reports a radio sends on its own (transceive).
inline constexpr std::uint8_t kBroadcastAddress = 0x00;
inline constexpr std::size_t kMinCivFrameLength = 6;
// Number of FE bytes sent ahead of a power-on frame so a sleeping radio's UART wakes up.
inline constexpr std::size_t kWakeUpPreambleLength = 150;

// A frame from the program (source E0) to `destination`.
CivFrame build_civ_frame(std::uint8_t destination, std::uint8_t command,
                         std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data = {});

// 150 bytes of FE.
std::vector<std::uint8_t> wake_up_preamble();
// The wake-up preamble followed by FE FE R E0 18 01 FD, to be written as one block of 157 bytes.
std::vector<std::uint8_t> power_on_block(std::uint8_t radio_address);
// FE FE R E0 18 00 FD.
CivFrame power_off_frame(std::uint8_t radio_address);
// FE FE R E0 03 FD: asks for the frequency; also the probe that finds out whether the radio is awake.
CivFrame frequency_query_frame(std::uint8_t radio_address);

} // namespace tavirex
