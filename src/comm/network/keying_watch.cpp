#include "comm/network/keying_watch.h"

#include "comm/civ_stream.h"

#include <array>

namespace tavirex {
namespace {

constexpr std::uint8_t kCmdTransmit = 0x1C;
constexpr std::uint8_t kSubPtt = 0x00;
constexpr std::size_t kPttSetLength = 8; // FE FE R E0 1C 00 xx FD

} // namespace

void KeyingWatch::client_bytes(std::span<const std::uint8_t> bytes, Instant now) {
    if (bytes.empty()) return;
    last_heard_ = now;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    CivFrameCutter cutter(pending_);
    while (const auto frame = cutter.next()) {
        const auto& f = *frame;
        if (f.size() == kPttSetLength && f[2] == address_ && f[3] == kControllerAddress &&
            f[4] == kCmdTransmit && f[5] == kSubPtt)
            keyed_ = f[6] != 0x00;
    }
    cutter.finish();
}

void KeyingWatch::reset() {
    keyed_ = false;
    pending_.clear();
}

CivFrame unkey_frame(std::uint8_t radio_address) {
    const std::array<std::uint8_t, 1> off{0x00};
    return build_civ_frame(radio_address, kCmdTransmit, kSubPtt, off);
}

} // namespace tavirex
