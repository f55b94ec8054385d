#include "comm/network/keying_watch.h"

#include "comm/civ_stream.h"

#include <array>

namespace tavirex {
namespace {

constexpr std::uint8_t kPreamble = 0xFE;
constexpr std::uint8_t kCmdTransmit = 0x1C;
constexpr std::uint8_t kSubPtt = 0x00;

struct PttSet {
    std::size_t preamble = 0; // where FE FE starts in the frame (what came before it is not the frame's)
    bool on = false;
};

// A 1C 00 set to the radio from any controller: (FE FE) R C 1C 00 xx FD.
std::optional<PttSet> ptt_set(std::span<const std::uint8_t> frame, std::uint8_t radio) {
    std::size_t start = 0;
    while (start + 1 < frame.size() && !(frame[start] == kPreamble && frame[start + 1] == kPreamble))
        ++start;
    std::size_t body = start;
    while (body < frame.size() && frame[body] == kPreamble)
        ++body;
    const auto b = frame.subspan(body);
    if (b.size() != 6 || b[0] != radio || b[1] == radio || b[2] != kCmdTransmit || b[3] != kSubPtt)
        return std::nullopt;
    return PttSet{start, b[4] != 0x00};
}

} // namespace

WatchedBytes KeyingWatch::take(std::span<const std::uint8_t> bytes, Instant now) {
    WatchedBytes watched;
    if (bytes.empty()) return watched;
    last_heard_ = now;
    const std::size_t before = pending_.size(); // where these bytes begin in the buffer
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::vector<bool> dropped(bytes.size(), false);
    CivFrameCutter cutter(pending_);
    while (const auto frame = cutter.next()) {
        const auto set = ptt_set(*frame, address_);
        if (!set) continue;
        watched.key = set->on;
        if (!set->on) continue;
        watched.key_on = true;
        const std::size_t at = static_cast<std::size_t>(frame->data() - pending_.data());
        for (std::size_t i = std::max(at + set->preamble, before); i < at + frame->size(); ++i)
            dropped[i - before] = true;
    }
    cutter.finish();
    if (watched.key_on)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!dropped[i]) watched.without_keys_on.push_back(bytes[i]);
    return watched;
}

CivFrame unkey_frame(std::uint8_t radio_address) {
    const std::array<std::uint8_t, 1> off{0x00};
    return build_civ_frame(radio_address, kCmdTransmit, kSubPtt, off);
}

} // namespace tavirex
