#pragma once
// Measures the holes of a playback stream: the server's buffer runs dry when what was written last has been
// played, and the hole lasts until the next write reaches it. The server reports an underrun (maybe more than
// once for one hole); the hole is counted once, and its length is taken at the next write as the time since
// the buffer ran out (to within a request of the server). No clock: it is told the instants.

#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace tavirex {

class UnderrunClock {
  public:
    // Something was written at `now`, leaving `buffered` to play in the server; the length of the hole it
    // ended, when the server reported one since the last write.
    std::optional<Duration> wrote(Instant now, Duration buffered);
    // The server reported an underrun; true when it opened a new hole.
    bool underrun();

    std::uint64_t holes() const { return holes_; }
    Duration total() const { return total_; }

  private:
    std::optional<Instant> runs_dry_at_;
    bool open_ = false;
    std::uint64_t holes_ = 0;
    Duration total_{};
};

} // namespace tavirex
