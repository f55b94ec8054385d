#pragma once
// Measures the holes of a playback stream: the server's buffer runs dry when what was written last has been
// played, and the hole lasts until a write reaches the empty buffer (the server asked for all of it). The
// server reports an underrun, maybe more than once for one hole, and maybe only after that write (its
// report and its request come together once its main thread runs again): the hole is counted once, and its
// length is the time from when the buffer ran out to that write (to within a request of the server). No
// clock: it is told the instants.

#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace tavirex {

class UnderrunClock {
  public:
    // Something was written at `now` into a server buffer that held `before` and now holds `after`; the
    // length of the hole it ended, when the server had reported one.
    std::optional<Duration> wrote(Instant now, Duration before, Duration after);

    struct Report {
        bool counted = false;           // a new hole
        std::optional<Duration> length; // known already: the write that ended it came first
    };
    // The server reported an underrun.
    Report underrun();

    std::uint64_t holes() const { return holes_; }
    Duration total() const { return total_; }

  private:
    std::optional<Instant> runs_dry_at_;
    std::optional<Duration> unreported_; // the last write found the buffer empty after this long
    bool open_ = false;
    std::uint64_t holes_ = 0;
    Duration total_{};
};

} // namespace tavirex
