#pragma once
// Frames as a radio sends them (source = the radio, destination = the program or all): what an emulated
// transceiver answers, and the input of the parser's tests and benchmarks.

#include "comm/civ_frame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// FE FE <destination> <radio> <command> [<sub-command>] <data> FD.
CivFrame build_radio_frame(std::uint8_t radio_address, std::uint8_t destination, std::uint8_t command,
                           std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data = {});

// FE FE E0 <radio> 03 <frequency field> FD, the answer to a frequency query.
CivFrame frequency_reply_frame(std::uint8_t radio_address, std::uint64_t hz);

struct ScopeSweep {
    std::uint8_t radio_address = 0x94;
    std::uint64_t centre_hz = 14'100'000;
    std::uint32_t half_span_hz = 25'000;
    std::uint8_t scope_mode = 0x00; // 00 centre, 01 fixed
    std::size_t data_frames = 10;   // frames after the header
};

// One sweep as an IC-7300 sends it: a header frame (sequence 01, scope mode, centre, half span) followed by
// data frames with sequences 02, 03, ... in BCD, splitting `points` as evenly as possible. Amplitudes must
// stay below FD, as the radio's own (0 to 160) do.
std::vector<CivFrame> build_scope_sweep(const ScopeSweep& sweep, std::span<const std::uint8_t> points);

} // namespace tavirex
