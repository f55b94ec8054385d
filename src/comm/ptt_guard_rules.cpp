/*
 * Builds the arm and disarm messages and reads the whole protocol back from a byte stream. take()
 * queues what arrived, consumes complete messages from the front and leaves a release, a flag or a
 * fault for the accessors to report.
 */
#include "comm/ptt_guard_rules.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {

std::vector<std::uint8_t> guard_arm_message(std::span<const std::uint8_t> release) {
    // The cut to 64 keeps the length byte clear of the message codes, which start at 0xFC.
    const std::size_t length = std::min(release.size(), kMaxGuardRelease);
    std::vector<std::uint8_t> message{static_cast<std::uint8_t>(length)};
    message.insert(message.end(), release.begin(), release.begin() + static_cast<std::ptrdiff_t>(length));
    return message;
}

std::vector<std::uint8_t> guard_disarm_message() {
    return {0};
}

void PttGuardRules::take(std::span<const std::uint8_t> bytes) {
    // These three states are final, so later bytes are dropped.
    if (let_go_ || release_now_ || fault_) return;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (at < pending_.size()) {
        const std::uint8_t length = pending_[at];
        if (length == kLetGoMessage) {
            let_go_ = true;
            break;
        }
        if (length == kReleaseNowMessage) {
            release_now_ = true;
            break;
        }
        if (length == kBeatMessage) {
            ++at;
            continue;
        }
        if (length == kReleaseStayMessage) {
            stop_ = true;
            ++at;
            continue;
        }
        if (length > kMaxGuardRelease) {
            // Without a usable length the next message's start is unknown, so reading ends here
            // and release_ stays.
            fault_ = fmt::format(fmt::runtime(kGuardBadMessageFormat), length);
            break;
        }
        // With 5 and two more bytes pending, 3 < 6: the length byte stays queued too.
        if (pending_.size() - at < 1u + length) break; // the rest comes in the next read
        // Length 0 assigns an empty range, which disarms.
        release_.assign(pending_.begin() + static_cast<std::ptrdiff_t>(at + 1),
                        pending_.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
        at += 1u + length;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    if (let_go_ || release_now_ || fault_) pending_.clear();
}

} // namespace tavirex
