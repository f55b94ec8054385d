#pragma once
// The transmit controls as the operator saw them. A press is judged against that picture, not against what
// the same frame just took in from the link: after a stalled window the link may have released the key (or
// someone else keyed) before the press is read, and a press meant to stop must never key again. A picture
// counts as seen once it has been on screen for a reaction time; a press that comes sooner was aimed at the
// picture before it (a click made during a stall reaches the window just after the frame that first shows
// the release).

#include "platform/clock.h"

#include <chrono>

namespace tavirex {

struct TransmitSeen {
    bool ptt = false;
    bool keyer_loop = false;
    bool operator==(const TransmitSeen&) const = default;
};

// A press on a transmit control starts only what is at rest now and was seen at rest; any other press stops.
constexpr bool press_starts(bool running, bool running_seen) {
    return !running && !running_seen;
}

class TransmitSight {
  public:
    static constexpr Duration kReactionTime = std::chrono::milliseconds(250);

    // A frame drew `shown` at `now`.
    void drawn(TransmitSeen shown, Instant now);
    // What the operator saw at `now`.
    TransmitSeen seen(Instant now) const;

  private:
    TransmitSeen seen_;   // on screen for a reaction time at least
    TransmitSeen newest_; // drawn last, since `newest_at_`
    Instant newest_at_{};
};

} // namespace tavirex
