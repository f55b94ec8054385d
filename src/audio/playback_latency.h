#pragma once
// How much sound a bridge's playback stream keeps buffered in the sound server. A client stream is fed
// through the server's main thread, which a busy machine delays: when the server's buffer ran dry (an
// underrun), the buffer is widened by the length of that hole, within `widest`, so the same delay is ridden
// out next time; once the stream has stayed whole for a while it is narrowed again, a little at a time, so
// what it gives back is taken up by the bridge's rate steering rather than cut (as the server's own loopback
// adapts its latency). No clock: it is told the instants.

#include "platform/clock.h"

namespace tavirex {

struct LatencyBounds {
    Duration base{};   // the buffer of a stream that has never run dry
    Duration widest{}; // the most it is widened to
};

class PlaybackLatency {
  public:
    explicit PlaybackLatency(LatencyBounds bounds, Instant now)
        : bounds_(bounds), target_(bounds.base), whole_since_(now), narrowed_at_(now) {}

    // The server's buffer ran dry for `hole`: the buffer to keep from now on.
    Duration after_underrun(Duration hole, Instant now);
    // The buffer to keep now that the stream has played on to `now` (narrower once it stayed whole).
    Duration at(Instant now);
    Duration target() const { return target_; }

    // A stream whole this long starts to narrow, by kNarrowStep every kNarrowEvery: 2 ms in 10 s asks the
    // rate steering for 0.02 %, far inside what it takes up unheard.
    static constexpr Duration kWholeBeforeNarrowing = std::chrono::seconds(60);
    static constexpr Duration kNarrowEvery = std::chrono::seconds(10);
    static constexpr Duration kNarrowStep = std::chrono::milliseconds(2);
    // A hole widens the buffer by at least this much (a hole is measured to about a request).
    static constexpr Duration kLeastWidening = std::chrono::milliseconds(20);

  private:
    LatencyBounds bounds_;
    Duration target_;
    Instant whole_since_;
    Instant narrowed_at_;
};

} // namespace tavirex
