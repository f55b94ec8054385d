#pragma once
// Keeps a bridge's queue short. Two sound cards never run at exactly the same rate: when the capture side is
// faster the queue would grow until it is full and stay there, half a second behind. The playback side asks
// this bound, at each of its callbacks, how many queued samples to skip.

#include <cstddef>

namespace tavirex {

struct FillLimits {
    std::size_t hard_limit = 0; // more than this queued at any callback: skip down to hard_target
    std::size_t hard_target = 0;
    std::size_t soft_limit = 0;  // the least left over after a callback, for a whole window, above this:
    std::size_t soft_target = 0; // a standing surplus, brought down to this
    std::size_t window = 0;      // samples played between two looks at the least fill
    std::size_t frame = 1;       // skips are whole frames, so the channels stay in place
};

// Limits for a stream of `rate` frames per second of `channels` samples: a hard bound of 100 ms (down to
// 40 ms) against bursts, and a left-over above 20 ms that lasts a whole second brought down to 5 ms.
FillLimits fill_limits_for(int rate, int channels);

class QueueFillBound {
  public:
    explicit QueueFillBound(FillLimits limits) : limits_(limits) {}

    // `available` samples are queued and the callback wants `requested`; returns how many to skip first.
    std::size_t samples_to_skip(std::size_t available, std::size_t requested);

  private:
    std::size_t whole_frames(std::size_t samples) const { return samples - samples % limits_.frame; }

    FillLimits limits_;
    std::size_t least_fill_ = static_cast<std::size_t>(-1);
    std::size_t played_in_window_ = 0;
};

} // namespace tavirex
