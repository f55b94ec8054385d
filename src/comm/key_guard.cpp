/*
 * Passes arm and disarm on only while a guard is held, and a disarm only after an arm, so
 * repeating one does nothing.
 */
#include "comm/key_guard.h"

namespace tavirex {

void ArmedKeyGuard::start(const KeyGuardStarter& starter, int port_fd) {
    stop();
    if (starter) guard_ = starter(port_fd);
}

void ArmedKeyGuard::arm(std::span<const std::uint8_t> release) {
    if (!guard_) return;
    guard_->arm(release);
    armed_ = true;
}

void ArmedKeyGuard::disarm() {
    if (!guard_ || !armed_) return;
    guard_->disarm();
    armed_ = false;
}

} // namespace tavirex
