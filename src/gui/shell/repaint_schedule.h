#pragma once
// When the event loop must run its next frame, and which windows that frame must build. A request names one
// window or every window. Requests made by a window's body while a frame is built are re-made by every later
// run of that body that still needs them, so a run of the body drops its earlier ones; requests from
// elsewhere (other threads, or between frames) are kept until due. Input is followed by a few late frames so
// hover delays and tooltips show without more input. Not thread-safe: RepaintHub guards it.

#include "platform/clock.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex::shell {

enum class RepaintSource {
    Frame, // asked on the GUI thread while a frame is being built
    Other, // asked from another thread, or between frames
};

// The windows a frame builds.
class FrameWindows {
  public:
    void add_every() { every_ = true; }
    void add(std::string_view window);
    bool every() const { return every_; }
    bool contains(std::string_view window) const;

  private:
    bool every_ = false;
    std::vector<std::string> windows_;
};

class RepaintSchedule {
  public:
    // Pending requests from elsewhere beyond this are folded into the latest one.
    static constexpr std::size_t kMaxPending = 256;
    // Requests from elsewhere for the same windows closer than this to a pending one share its frame.
    static constexpr Duration kCoalesce = std::chrono::milliseconds(1);
    // Frames after the last input: hover delays and tooltips need the time to pass with a frame to show it.
    static constexpr std::array<Duration, 2> kInputFollowUps{std::chrono::milliseconds(200),
                                                             std::chrono::milliseconds(600)};

    // Wants a frame at `when` for `window` (empty: every window). `owner` is the window whose body asks
    // (Frame requests only). Returns true when the loop sleeps past `when` and must be woken up.
    bool request(Instant when, RepaintSource source, std::string_view window = {},
                 std::string_view owner = {});
    // Input arrived at `now` (it brings its own frame; this adds the follow-ups, for every window).
    void note_input(Instant now);
    // A frame starts at `now`: returns the windows the due requests name, and drops those requests.
    FrameWindows frame_started(Instant now);
    // The body of `owner` runs: its requests of earlier frames are dropped (it makes them again if needed).
    void body_started(std::string_view owner);

    // The earliest instant a frame is wanted, if any.
    std::optional<Instant> next() const;
    bool due(Instant now) const;

    // The loop goes to sleep until next() (absent: until an event); returns that instant.
    std::optional<Instant> start_sleeping();
    void stop_sleeping() { sleeping_ = false; }
    bool sleeping() const { return sleeping_; }

  private:
    struct Pending {
        Instant when;
        std::string window; // empty: every window
        std::string owner;  // Frame requests: the body that asked; empty for requests from elsewhere
        RepaintSource source;
    };
    void add_frame_request(Instant when, std::string_view window, std::string_view owner);
    void add_other_request(Instant when, std::string_view window);
    std::optional<Instant> follow_up_after(std::optional<Instant> last_frame) const;

    std::vector<Pending> pending_; // sorted by `when`, earliest first
    std::size_t other_count_ = 0;
    std::optional<Instant> last_input_;
    std::optional<Instant> last_frame_;
    bool sleeping_ = false;
    std::optional<Instant> sleep_until_;
};

} // namespace tavirex::shell
