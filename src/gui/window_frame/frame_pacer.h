#pragma once
// The per-window frame limiter: a window drawn again sooner than 16 ms after its last paced frame is held
// back to about 60 frames a second, and after an idle spell of more than 1.5 s the next ten paced frames (of
// whichever windows) each ask for an immediate repaint of their own window.

#include "platform/clock.h"
#include "platform/repaint.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tavirex {

class FramePacer {
  public:
    using Sleep = std::function<void(Duration)>;

    // `sleep` defaults to the calling thread's sleep; tests pass one that moves a manual clock.
    explicit FramePacer(const Clock& clock, Sleep sleep = {});

    // Paces one frame of the window `window_id`; returns whether this frame was forced (a repaint of the
    // current window was requested through `repaint`). With `no_sleep` the window is never held back.
    bool pace(std::string_view window_id, bool no_sleep, RepaintHandle& repaint);

    std::uint32_t forced_repaints() const { return forced_repaints_.load(); }

  private:
    const Clock& clock_;
    Sleep sleep_;
    std::mutex mutex_; // held for a whole call, sleep included
    std::map<std::string, Instant, std::less<>> last_frame_instants_;
    std::atomic<std::uint32_t> forced_repaints_{0};
};

// The process-wide pacer on the system clock, shared by every window.
FramePacer& process_frame_pacer();

} // namespace tavirex
