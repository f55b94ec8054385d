#pragma once
// What keeps the transmitter from staying keyed when this process can no longer unkey it (a crash, an abort,
// a kill): a guard outside the process that holds the radio's port with it. The link arms it before each key
// goes down with the bytes that release the radio, and disarms it once the release is written; the guard
// writes them only if this process ends while armed.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tavirex {

class KeyGuard {
  public:
    // Dropping the guard lets it go: it ends without writing, and lets go of the port.
    virtual ~KeyGuard() = default;
    virtual void arm(std::span<const std::uint8_t> release) = 0;
    virtual void disarm() = 0;
};

// Starts a guard on an open port's descriptor; none when it cannot be started (the link runs on without).
using KeyGuardStarter = std::function<std::unique_ptr<KeyGuard>(int port_fd)>;

// Arms or disarms `guard` (none: nothing) only when the wanted state changes.
class ArmedKeyGuard {
  public:
    void start(const KeyGuardStarter& starter, int port_fd);
    void stop() {
        guard_.reset();
        armed_ = false;
    }
    void arm(std::span<const std::uint8_t> release);
    void disarm();
    bool running() const { return guard_ != nullptr; }
    bool armed() const { return armed_; }

  private:
    std::unique_ptr<KeyGuard> guard_;
    bool armed_ = false;
};

} // namespace tavirex
