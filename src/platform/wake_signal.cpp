/*
 * Keeps a raised-or-not flag in a Linux eventfd counter that poll() can watch, with one owner at a
 * time closing it.
 */
#include "platform/wake_signal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace tavirex {

Result<WakeSignal> WakeSignal::create() {
    // Non-blocking, so clearing a signal that was not raised returns at once instead of sleeping.
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return make_error(std::strerror(errno));
    return WakeSignal(fd);
}

// The -1 left behind stops the moved-from destructor from closing this descriptor.
WakeSignal::WakeSignal(WakeSignal&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WakeSignal& WakeSignal::operator=(WakeSignal&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) ::close(fd_);
}

void WakeSignal::raise() const {
    const std::uint64_t one = 1;
    // A full counter (never reached in practice) is still raised, so the failure is harmless.
    (void)!::write(fd_, &one, sizeof one);
}

// One read empties the counter: after three raises it takes 3 and leaves 0.
void WakeSignal::clear() const {
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
}

} // namespace tavirex
