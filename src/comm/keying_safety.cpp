/*
 * Decides whether a key may go down and keeps a guard running and armed while it is. The order for
 * a key is may_key, arm with the release bytes, then key_written; the last holder letting go, or
 * released, disarms. Holders and release bytes outlive both the guard and the port, so a
 * replacement guard can be armed again under a key that is still down. pass does the regular
 * upkeep, and next_wake tells when it is next worth calling.
 */
#include "comm/keying_safety.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {

void GuardRestarts::failed(Instant now) {
    ++failures_;
    if (failures_ == 1) {
        next_start_ = now;
        return;
    }
    // The second failure in a row gives 0 doublings and 1 s, the sixth 16 s, the seventh 32 s cut
    // to 30 s. Stopping at 5 doublings keeps the shift small however long the run grows.
    const auto doublings = std::min<std::size_t>(failures_ - 2, 5);
    next_start_ = now + std::min<milliseconds>(kGuardRetryFirst * (1 << doublings), kGuardRetryLongest);
}

void GuardRestarts::lost(Instant now) {
    if (now - started_at_ < kGuardSettled) return failed(now);
    failures_ = 0;
    next_start_ = now;
}

bool GuardRestarts::settle(Instant now) {
    if (now - started_at_ < kGuardSettled) return false;
    failures_ = 0;
    return true;
}

void KeyingSafety::port_opened(int fd, Instant now) {
    port_closing();
    port_fd_ = fd;
    if (!starter_) return;
    (void)start_guard(now);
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
    // ending_ stays set, so the ending asks for the release once and not on every later call.
    if (notices.ending && !ending_) {
        ending_ = true;
        outcome.release = keyed();
    }
    // Back from a stop: the guard wrote the release as the process stopped, or once its beat fell silent;
    // the link writes its own, so everyone hears the radio is in receive.
    if (stops_ && notices.stops != *stops_ && keyed()) {
        outcome.release = true;
        outcome.resumed = true;
    }
    // The first call has no earlier count to compare with, so it only records one; a later change
    // means a stop.
    stops_ = notices.stops;
    return outcome;
}

KeyVerdict KeyingSafety::may_key(Instant now) {
    if (ending_) return KeyVerdict::Ending;
    if (!starter_) return KeyVerdict::Allowed;
    if (port_fd_ < 0) return refuse(KeyVerdict::NoPort);
    if (!ensure_guard(now)) return refuse(KeyVerdict::NoGuard);
    // An allowed key forgets the last refusal, so the same cause is told again if it returns.
    refusal_told_.reset();
    return KeyVerdict::Allowed;
}

KeyVerdict KeyingSafety::refuse(KeyVerdict verdict) {
    if (refusal_told_ == verdict) return verdict;
    refusal_told_ = verdict;
    if (verdict == KeyVerdict::NoPort)
        console_.err(fmt::format(fmt::runtime(kKeyRefusedWithoutPortFormat), port_name_));
    else
        console_.err(kKeyRefusedWithoutGuardLine);
    return verdict;
}

bool KeyingSafety::ensure_guard(Instant now) {
    if (guard_ && guard_->alive()) return true;
    if (port_fd_ < 0) return false;
    if (guard_) {
        tell_guard_trouble(std::string(kGuardLostLine));
        // Must come before start_guard, which asks may_start: a guard lost after 12 s clears the
        // failures and is replaced at once, while one lost after 3 s counts as a failure and may
        // have to wait.
        restarts_.lost(now);
    }
    guard_.reset();
    armed_ = false;
    if (!start_guard(now)) return false;
    // The copy is needed because arm assigns to release_, which must not be filled from a span
    // over itself.
    if (keyed() && !release_.empty()) arm(std::vector<std::uint8_t>(release_), now);
    return true;
}

bool KeyingSafety::start_guard(Instant now) {
    if (!restarts_.may_start(now)) return false;
    Result<std::unique_ptr<KeyGuard>> started = starter_(port_fd_);
    if (started && *started) {
        guard_ = std::move(*started);
        restarts_.started(now);
        return true;
    }
    const std::string reason = started ? std::string(kGuardCannotStartText) : started.error();
    tell_guard_trouble(fmt::format(fmt::runtime(kGuardUnavailableFormat), reason));
    restarts_.failed(now);
    return false;
}

void KeyingSafety::tell_guard_trouble(std::string line) {
    if (told_trouble_ == line) return;
    console_.err(line);
    told_trouble_ = std::move(line);
}

void KeyingSafety::arm(std::span<const std::uint8_t> release, Instant now) {
    release_.assign(release.begin(), release.end());
    // The bytes are kept even without a guard, so one started later under the same key can be
    // armed with them.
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
    // A guard that died, or none where one is wanted, is seen at once and replaced within its back-off, not
    // only at the next key.
    if (starter_ && port_fd_ >= 0 && (!guard_ || !guard_->alive())) (void)ensure_guard(now);
    if (told_trouble_ && guard_ && restarts_.settle(now)) told_trouble_.reset();
    if (guard_armed() && now - last_beat_ >= kGuardBeatInterval) {
        guard_->beat();
        last_beat_ = now;
    }
}

std::optional<Instant> KeyingSafety::next_wake(Instant now) const {
    std::optional<Instant> wake;
    const auto sooner = [&wake](Instant at) { wake = wake ? std::min(*wake, at) : at; };
    if (guard_armed()) sooner(last_beat_ + kGuardBeatInterval);
    if (const auto look = window_.next_look(now); look && keyed()) sooner(*look);
    if (starter_ && port_fd_ >= 0 && !guard_) sooner(restarts_.next_start());
    return wake;
}

} // namespace tavirex
