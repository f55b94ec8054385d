#pragma once
// When the event loop must run its next frame. Requests come from the frames themselves (re-made by every
// frame that still needs them, so a frame drops the earlier frames' requests) and from elsewhere (other
// threads, kept until due). Input is followed by a few late frames so hover delays and tooltips show without
// more input. Not thread-safe: RepaintHub guards it.

#include "platform/clock.h"

#include <array>
#include <optional>
#include <vector>

namespace tavirex::shell {

enum class RepaintSource {
    Frame, // asked on the GUI thread while a frame is being built
    Other, // asked from another thread, or between frames
};

class RepaintSchedule {
  public:
    // Pending requests from elsewhere beyond this are folded into the latest one.
    static constexpr std::size_t kMaxPending = 256;
    // Requests from elsewhere closer than this to a pending one share its frame.
    static constexpr Duration kCoalesce = std::chrono::milliseconds(1);
    // Frames after the last input: hover delays and tooltips need the time to pass with a frame to show it.
    static constexpr std::array<Duration, 2> kInputFollowUps{std::chrono::milliseconds(200),
                                                             std::chrono::milliseconds(600)};

    // Wants a frame at `when`. Returns true when the loop sleeps past `when` and must be woken up.
    bool request(Instant when, RepaintSource source);
    // Input arrived at `now` (it brings its own frame; this adds the follow-ups).
    void note_input(Instant now);
    // A frame starts at `now`: the due requests and every request of earlier frames are dropped.
    void frame_started(Instant now);

    // The earliest instant a frame is wanted, if any.
    std::optional<Instant> next() const;
    bool due(Instant now) const;

    // The loop goes to sleep until next() (absent: until an event); returns that instant.
    std::optional<Instant> start_sleeping();
    void stop_sleeping() { sleeping_ = false; }
    bool sleeping() const { return sleeping_; }

  private:
    std::optional<Instant> frame_deadline_;
    std::vector<Instant> other_deadlines_; // sorted, earliest first
    std::optional<Instant> last_input_;
    std::optional<Instant> last_frame_;
    bool sleeping_ = false;
    std::optional<Instant> sleep_until_;
};

} // namespace tavirex::shell
