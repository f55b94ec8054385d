#pragma once
// A descriptor another thread can make readable: a thread that waits in poll() on a port or a socket also
// wakes when the signal is raised (a command queued, a channel closed). Raising never blocks; several raises
// before a wait count as one.

#include "platform/result.h"

namespace tavirex {

class WakeSignal {
  public:
    static Result<WakeSignal> create();
    WakeSignal(WakeSignal&& other) noexcept;
    WakeSignal& operator=(WakeSignal&& other) noexcept;
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    ~WakeSignal();

    // Callable from any thread.
    void raise() const;
    // Takes the raised state back; the descriptor is no longer readable.
    void clear() const;
    // Readable (POLLIN) while raised.
    int descriptor() const { return fd_; }

  private:
    explicit WakeSignal(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace tavirex
