#pragma once
// Keeps a bridge's queue short. Two sound cards never run at exactly the same rate: when the capture side is
// faster the queue would grow until it is full and stay there, half a second behind. The playback side asks
// this bound, at each of its callbacks, how many queued samples to skip. Only a lasting surplus is skipped:
// sound that was left over after every callback for several windows in a row. A block that arrived at once
// (a source that delivers seconds at a time) drains to nothing before its next block and is played whole.
// A source that keeps delivering blocks (half a window or more at once, two or more in a row, each within
// two block lengths of the one before) is looked at over windows that hold a block and a half, so each window
// sees the fill just before a block arrives, and only a surplus above a quarter of a block counts: its
// blocks' own timing is not a surplus. What such a source's start left queued beyond that (a first delivery
// of more than a block) is trimmed when its second block arrives.

#include <cstddef>
#include <cstdint>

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
    // Follows the arrivals; true when the source became, or stopped being, a block source.
    bool note_arrival(std::size_t available);
    FillLimits current_limits() const;
    std::size_t surplus_to_skip(std::size_t available, std::size_t requested);
    void restart_windows();

    FillLimits limits_;
    // What the callbacks see of the source: the fill after the previous callback, the samples asked for
    // in all, and the run of blocks (arrivals of a tenth of a window or more).
    std::size_t left_ = 0;
    std::uint64_t played_ = 0;
    std::uint64_t last_block_at_ = 0; // `played_` when the last block arrived
    std::size_t blocks_in_row_ = 0;
    std::size_t block_ = 0;          // the largest block of the run
    std::size_t start_trim_ = 0;     // what the run's start left queued beyond a quarter of a block
    std::size_t least_fill_ = kNone; // in the current window
    std::size_t played_in_window_ = 0;
    std::size_t surplus_windows_ = 0;   // windows in a row above the limit
    std::size_t least_surplus_ = kNone; // the least fill over those windows
};

} // namespace tavirex
