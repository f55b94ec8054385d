#pragma once
// One store job for a burst of requests (the settings saves, the station lists read again): a request made
// while one is pending joins it; a slider's steps are served at most once a second while it moves, a change
// that ends (the slider let go, a field left, a window closed) at once. One job runs at a time: the next
// waits for its end, so that what it works on is taken when it can run, not when it was asked.

#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

namespace tavirex {

inline constexpr Duration kSliderSaveSpacing = std::chrono::seconds(1);

enum class Due : std::uint8_t {
    AtOnce, // the change is complete
    Soon,   // more steps follow (a slider moving): within kSliderSaveSpacing
};

class CoalescedJob {
  public:
    void ask(Instant now, Due when);
    // A pending request is due now (its change has ended); nothing when none is pending.
    void hurry(Instant now) {
        if (due_) due_ = std::min(*due_, now);
    }
    // Whether the pending job is to be run now; true marks it running until `ended`. The window thread's.
    bool take_due(Instant now);
    // The running job is done (succeeded or failed); called by the job itself, on whichever thread runs it.
    void ended() { running_.store(false); }
    bool running() const { return running_.load(); }
    // When the pending job falls due, while none runs (for a timed repaint).
    std::optional<Instant> due() const { return running() ? std::nullopt : due_; }

  private:
    std::optional<Instant> due_;
    std::atomic<bool> running_{false};
};

// Ends the running job when the job leaves, whichever way it leaves.
class JobEnd {
  public:
    explicit JobEnd(CoalescedJob& job) : job_(job) {}
    ~JobEnd() { job_.ended(); }
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;

  private:
    CoalescedJob& job_;
};

} // namespace tavirex
