/*
 * Assembles CI-V frames in the direction radio to controller. Each reply passes through
 * build_radio_frame, which adds the preamble, addresses and end byte around the payload. A scope
 * sweep becomes one header frame and then data frames, numbered in BCD so the receiver can put the
 * line together.
 */
#include "comm/radio_reply_frames.h"

#include "comm/civ_codec.h"

namespace tavirex {
namespace {

// Packs two decimal digits into one byte: 11 becomes 0x11. Only 0 to 99 survive, as higher digits
// are cut off.
std::uint8_t to_bcd_byte(std::size_t value) {
    return static_cast<std::uint8_t>(((value / 10 % 10) << 4) | (value % 10));
}

constexpr std::uint8_t kScopeCommand = 0x27;
constexpr std::uint8_t kScopeData = 0x00;
constexpr std::uint8_t kMainScope = 0x00;

} // namespace

CivFrame build_radio_frame(std::uint8_t radio_address, std::uint8_t destination, std::uint8_t command,
                           std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data) {
    CivFrame frame{kCivPreamble, kCivPreamble, destination, radio_address, command};
    if (sub_command) frame.push_back(*sub_command);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(kCivEndOfMessage);
    return frame;
}

CivFrame frequency_reply_frame(std::uint8_t radio_address, std::uint64_t hz) {
    const auto field = frequency_to_bcd(hz);
    return build_radio_frame(radio_address, kControllerAddress, 0x03, std::nullopt, field);
}

std::vector<CivFrame> build_scope_sweep(const ScopeSweep& sweep, std::span<const std::uint8_t> points) {
    // The header counts as a frame: 10 data frames give a total of 11, sent as 0x11.
    const std::size_t total = sweep.data_frames + 1;
    std::vector<CivFrame> frames;
    frames.reserve(total);

    std::vector<std::uint8_t> header{kMainScope, 0x01, to_bcd_byte(total), sweep.scope_mode};
    const auto centre = frequency_to_bcd(sweep.centre_hz);
    const auto half = frequency_to_bcd(sweep.half_span_hz);
    header.insert(header.end(), centre.begin(), centre.end());
    header.insert(header.end(), half.begin(), half.end());
    header.push_back(0x00); // not over range
    frames.push_back(
        build_radio_frame(sweep.radio_address, kControllerAddress, kScopeCommand, kScopeData, header));

    std::size_t offset = 0;
    for (std::size_t i = 0; i < sweep.data_frames; ++i) {
        // Shares the remaining points among the remaining frames, so the last one divides by 1 and
        // takes whatever is left. With 475 points and 10 frames, the first five carry 47 and the
        // other five 48.
        const std::size_t count = (points.size() - offset) / (sweep.data_frames - i);
        // Sequence 01 was the header, so the data frame at index 0 is number 02.
        std::vector<std::uint8_t> data{kMainScope, to_bcd_byte(i + 2), to_bcd_byte(total)};
        data.insert(data.end(), points.begin() + static_cast<std::ptrdiff_t>(offset),
                    points.begin() + static_cast<std::ptrdiff_t>(offset + count));
        offset += count;
        frames.push_back(
            build_radio_frame(sweep.radio_address, kControllerAddress, kScopeCommand, kScopeData, data));
    }
    return frames;
}

} // namespace tavirex
