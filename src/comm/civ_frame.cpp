/*
 * Assembles outgoing CI-V frames; the power and frequency requests all go through build_civ_frame,
 * so the byte layout is written in one place.
 */
#include "comm/civ_frame.h"

namespace tavirex {

CivFrame build_civ_frame(std::uint8_t destination, std::uint8_t command,
                         std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data) {
    // Six bytes are there in any frame; with the exact size set up front, the index ends on the
    // last byte, where FD goes.
    CivFrame frame(kMinCivFrameLength + (sub_command ? 1 : 0) + data.size());
    frame[0] = kCivPreamble;
    frame[1] = kCivPreamble;
    frame[2] = destination;
    frame[3] = kControllerAddress;
    frame[4] = command;
    std::size_t at = 5;
    if (sub_command) frame[at++] = *sub_command;
    for (const auto byte : data)
        frame[at++] = byte;
    frame[at] = kCivEndOfMessage;
    return frame;
}

std::vector<std::uint8_t> wake_up_preamble() {
    return std::vector<std::uint8_t>(kWakeUpPreambleLength, kCivPreamble);
}

std::vector<std::uint8_t> power_on_block(std::uint8_t radio_address) {
    auto block = wake_up_preamble();
    const auto frame = build_civ_frame(radio_address, 0x18, 0x01);
    block.insert(block.end(), frame.begin(), frame.end());
    return block;
}

CivFrame power_off_frame(std::uint8_t radio_address) {
    // The sub-command 00 is a present optional, so its byte is sent; std::nullopt would leave it
    // out.
    return build_civ_frame(radio_address, 0x18, 0x00);
}

CivFrame frequency_query_frame(std::uint8_t radio_address) {
    return build_civ_frame(radio_address, 0x03, std::nullopt);
}

} // namespace tavirex
