#pragma once
// The shell's RepaintHandle: repaint requests from any thread, kept in a RepaintSchedule behind a lock; a
// request that falls before the sleeping loop's wake-up time wakes it through `wake` (which must be callable
// from any thread). A request names the windows whose bodies the frame runs: a body's own request names its
// window, one made while the root or the application's work builds (or from elsewhere) names every window,
// request_repaint_of one window (or, naming kApplicationFrameId, no window: only the application's work). A
// request for a window whose body has not run yet in the frame being built is met by that frame.

#include "gui/shell/repaint_schedule.h"
#include "platform/clock.h"
#include "platform/repaint.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavirex::shell {

class RepaintHub final : public RepaintHandle {
  public:
    RepaintHub(const Clock& clock, std::function<void()> wake);

    // Any thread.
    void request_repaint() override { request(clock_.now(), std::nullopt); }
    void request_repaint_after(std::chrono::milliseconds delay) override {
        request(clock_.now() + delay, std::nullopt);
    }
    void request_repaint_of(std::string_view window_id) override { request(clock_.now(), window_id); }

    void request_repaint_of_after(std::string_view window_id, std::chrono::milliseconds delay) override {
        request(clock_.now() + delay, window_id);
    }

    // Event-loop side (the thread that built the hub).
    void frame_started();
    void frame_finished();
    // Whether the frame being built runs the body of `window_id`.
    bool runs_this_frame(std::string_view window_id) const;
    // The body of `window_id` starts; returns the window whose body ran before, for body_finished.
    std::string body_started(std::string_view window_id);
    // The body of `window_id` does not run in the frame being built: requests for it want the next frame.
    void body_passed(std::string_view window_id) { started_.emplace_back(window_id); }
    void body_finished(std::string previous) { current_ = std::move(previous); }
    void note_input();
    bool due() const;
    std::optional<Instant> start_sleeping();
    void stop_sleeping();
    // After this, requests are still accepted but never wake anything (the loop is gone).
    void shut_down();

    const Clock& clock() const { return clock_; }

  private:
    // `window` absent: the window whose body asks (every window when that is the root or nothing).
    void request(Instant when, std::optional<std::string_view> window);
    void request_in_frame(Instant when, std::string_view window);

    const Clock& clock_;
    std::function<void()> wake_;
    const std::thread::id loop_thread_;
    std::atomic<bool> in_frame_{false};
    mutable std::mutex mutex_;
    RepaintSchedule schedule_;
    std::mutex wake_mutex_; // held while waking, so that no wake-up outlasts shut_down()
    bool shut_down_ = false;

    // Event-loop thread only.
    std::string current_;              // the window whose body runs; empty between frames
    FrameWindows this_frame_;          // the windows the frame being built runs
    std::vector<std::string> started_; // the bodies that ran in it so far
};

} // namespace tavirex::shell
