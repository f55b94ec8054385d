#include "comm/keying_safety.h"

#include <algorithm>

namespace tavirex {

void KeyingSafety::port_opened(int fd, Instant now) {
    port_closing();
    port_fd_ = fd;
    if (!starter_) return;
    guard_ = starter_(fd);
    // A port lost while keyed and found again: the radio may still transmit until this link releases it.
    if (guard_ && keyed() && !release_.empty()) arm(std::vector<std::uint8_t>(release_), now);
}

void KeyingSafety::port_closing() {
    guard_.reset();
    armed_ = false;
    port_fd_ = -1;
}

NoticeOutcome KeyingSafety::take_notices(const ProcessNotices& notices) {
    NoticeOutcome outcome;
    if (notices.ending && !ending_) {
        ending_ = true;
        outcome.release = keyed();
    }
    // Back from a stop: the guard wrote the release as the process stopped; the link writes its own, so
    // everyone hears the radio is in receive.
    if (stops_ && notices.stops != *stops_) outcome.release = outcome.release || keyed();
    stops_ = notices.stops;
    return outcome;
}

KeyVerdict KeyingSafety::may_key(Instant now) {
    if (ending_) return KeyVerdict::Ending;
    if (!starter_) return KeyVerdict::Allowed;
    if (ensure_guard(now)) {
        refusal_told_ = false;
        return KeyVerdict::Allowed;
    }
    if (!refusal_told_) console_.err(kKeyRefusedWithoutGuardLine);
    refusal_told_ = true;
    return KeyVerdict::NoGuard;
}

bool KeyingSafety::ensure_guard(Instant now) {
    if (guard_ && guard_->alive()) return true;
    if (port_fd_ < 0) return false;
    if (guard_) console_.err(kGuardLostLine);
    guard_.reset();
    armed_ = false;
    guard_ = starter_(port_fd_);
    if (!guard_) return false;
    if (keyed() && !release_.empty()) arm(std::vector<std::uint8_t>(release_), now);
    return true;
}

void KeyingSafety::arm(std::span<const std::uint8_t> release, Instant now) {
    release_.assign(release.begin(), release.end());
    if (!guard_) return;
    guard_->arm(release_);
    armed_ = true;
    last_beat_ = now;
}

void KeyingSafety::key_written(KeyHolder holder, bool on) {
    if (holder < kMaxKeyHolders) holders_.set(holder, on);
    if (!keyed()) disarm();
}

void KeyingSafety::released() {
    holders_.reset();
    disarm();
}

void KeyingSafety::disarm() {
    release_.clear();
    if (guard_ && armed_) guard_->disarm();
    armed_ = false;
}

void KeyingSafety::pass(Instant now) {
    // A guard that died is seen at once and replaced, not only at the next key.
    if (guard_ && !guard_->alive()) (void)ensure_guard(now);
    if (guard_armed() && now - last_beat_ >= kGuardBeatInterval) {
        guard_->beat();
        last_beat_ = now;
    }
}

std::optional<Instant> KeyingSafety::next_wake(Instant now) const {
    std::optional<Instant> wake;
    if (guard_armed()) wake = last_beat_ + kGuardBeatInterval;
    if (const auto look = window_.next_look(now); look && keyed())
        wake = wake ? std::min(*wake, *look) : *look;
    return wake;
}

} // namespace tavirex
