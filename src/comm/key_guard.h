#pragma once
// What keeps the transmitter from staying keyed when this process can no longer unkey it (a crash, an abort,
// a kill, a stop, a hung link thread): a guard outside the process that holds the radio's port with it. The
// link arms it before each key goes down with the bytes that release the radio, beats it while armed, and
// disarms it once the release is written; the guard writes the release when this process ends while armed,
// or when the beat stops for 2 s.

#include "platform/result.h"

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
    // The link thread is alive; an armed guard that hears none for its limit writes the release.
    virtual void beat() {}
    // False once the guard is gone (its socket closed, its process ended).
    virtual bool alive() const { return true; }
};

// Starts a guard on an open port's descriptor; the reason when it cannot be started (a guard of none is
// taken as one that cannot start).
using KeyGuardStarter = std::function<Result<std::unique_ptr<KeyGuard>>(int port_fd)>;

} // namespace tavirex
