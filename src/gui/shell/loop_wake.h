#pragma once
// How the event loop sleeps, and how any other thread wakes it. SDL's own wait is woken by SDL_PushEvent,
// which sends a message to the X server for the loop to read back: for every wake-up a round trip through the
// server and half a dozen system calls on the two threads. Once it watches the display, the loop instead
// sleeps in one poll() on the display connection and on a wake signal of its own, which another thread raises
// with one write. Without a signal or an X11 display, SDL's wait and wake-up event stay in use.

#include "platform/wake_signal.h"

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <optional>

namespace tavirex::shell {

class LoopWake {
  public:
    // `sdl_event`: the registered SDL event type that wakes SDL's wait.
    explicit LoopWake(std::uint32_t sdl_event);
    LoopWake(const LoopWake&) = delete;
    LoopWake& operator=(const LoopWake&) = delete;

    // Any thread: ends the loop's wait under way, or its next one.
    void raise() const;
    // Loop thread, before any other thread may raise: sleep on the display connection of `window` from now
    // on. False (and SDL's wait stays) when the window is not on an X11 display or no signal could be made.
    bool watch_display(SDL_Window* window);
    bool watching() const { return display_.load(std::memory_order_acquire) != nullptr; }

    // Loop thread, once watching: returns when the display has something to read, raise() was called, a
    // signal arrived or `timeout_ms` passed (none: no limit); at once when SDL or Xlib already hold events.
    // Requests still buffered are sent to the server before sleeping.
    void wait(std::optional<int> timeout_ms);

  private:
    std::uint32_t sdl_event_;
    std::optional<WakeSignal> signal_;
    std::atomic<void*> display_{nullptr}; // the X11 Display, kept untyped: Xlib's macros stay in the source
};

} // namespace tavirex::shell
