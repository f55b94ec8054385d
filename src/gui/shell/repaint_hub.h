#pragma once
// The shell's RepaintHandle: repaint requests from any thread, kept in a RepaintSchedule behind a lock; a
// request that falls before the sleeping loop's wake-up time wakes it through `wake` (which must be callable
// from any thread).

#include "gui/shell/repaint_schedule.h"
#include "platform/clock.h"
#include "platform/repaint.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tavirex::shell {

class RepaintHub final : public RepaintHandle {
  public:
    RepaintHub(const Clock& clock, std::function<void()> wake);

    // Any thread. The window id does not narrow the frame: every window body runs in every frame, and a
    // window whose picture did not change is not drawn again anyway.
    void request_repaint() override { request(clock_.now()); }
    void request_repaint_after(std::chrono::milliseconds delay) override { request(clock_.now() + delay); }
    void request_repaint_of(std::string_view) override { request(clock_.now()); }

    // Event-loop side (the thread that built the hub).
    void frame_started();
    void frame_finished();
    void note_input();
    bool due() const;
    std::optional<Instant> start_sleeping();
    void stop_sleeping();
    // After this, requests are still accepted but never wake anything (the loop is gone).
    void shut_down();

    const Clock& clock() const { return clock_; }

  private:
    void request(Instant when);

    const Clock& clock_;
    std::function<void()> wake_;
    const std::thread::id loop_thread_;
    std::atomic<bool> in_frame_{false};
    mutable std::mutex mutex_;
    RepaintSchedule schedule_;
    bool shut_down_ = false;
};

} // namespace tavirex::shell
