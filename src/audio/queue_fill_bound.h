#pragma once
// Keeps a bridge's queue short. Two sound cards never run at exactly the same rate: when the capture side is
// faster the queue would grow until it is full and stay there, half a second behind. The playback side asks
// this bound, at each of its callbacks, how many queued samples to skip. Only a lasting surplus is skipped:
// sound that was left over after every callback for several windows in a row. A block that arrived at once
// (a source that delivers seconds at a time) drains to nothing before its next block and is played whole.

#include <cstddef>

namespace tavirex {

struct FillLimits {
    std::size_t soft_limit = 0;  // the least left over after a callback, over `lasting` windows, above this:
    std::size_t soft_target = 0; // a lasting surplus, brought down to this
    std::size_t window = 0;      // samples played between two looks at the least fill
    std::size_t lasting = 1;     // windows in a row whose least fill is above the limit
    std::size_t frame = 1;       // skips are whole frames, so the channels stay in place
};

// Limits for a stream of `rate` frames per second of `channels` samples: a left-over above 20 ms that lasts
// three whole seconds is brought down to 5 ms.
FillLimits fill_limits_for(int rate, int channels);

class QueueFillBound {
  public:
    explicit QueueFillBound(FillLimits limits) : limits_(limits) {}

    // `available` samples are queued and the callback wants `requested`; returns how many to skip first.
    std::size_t samples_to_skip(std::size_t available, std::size_t requested);

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t whole_frames(std::size_t samples) const { return samples - samples % limits_.frame; }

    FillLimits limits_;
    std::size_t least_fill_ = kNone; // in the current window
    std::size_t played_in_window_ = 0;
    std::size_t surplus_windows_ = 0;   // windows in a row above the limit
    std::size_t least_surplus_ = kNone; // the least fill over those windows
};

} // namespace tavirex
