#pragma once
// Keeps a bridge's queue short and reads its standing fill. The clocks' difference is taken by rate (see
// DriftResampler), steered by this bound's reading of the least fill left after a callback over each window;
// what is skipped here is only what a stall left behind: sound that was left over after every callback for
// several windows in a row, far above the target (the playback side stopped asking for a while, and the
// server asks again only for its own buffer's worth). The playback side asks this bound, at each of its
// callbacks, how many queued samples to skip. A block that arrived at once
// (a source that delivers seconds at a time) drains to nothing before its next block and is played whole.
// A source that keeps delivering blocks (`block` or more at once, two or more in a row, each within
// two block lengths of the one before) is looked at over windows that hold a block and a half, so each window
// sees the fill just before a block arrives, and only a surplus above a quarter of a block counts: its
// blocks' own timing is not a surplus. What such a source's start left queued beyond that (a first delivery
// of more than a block) is trimmed when its second block arrives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace tavirex {

struct FillLimits {
    std::size_t soft_limit = 0;  // the least left over after a callback, over `lasting` windows, above this:
    std::size_t soft_target = 0; // a lasting surplus, brought down to this
    std::size_t window = 0;      // samples played between two looks at the least fill
    std::size_t lasting = 1;     // windows in a row whose least fill is above the limit
    std::size_t frame = 1;       // skips are whole frames, so the channels stay in place
    std::size_t block = 0;       // an arrival this large is a block (0: half a window)
    // While the server still holds this many samples, a short queue writes only what lies above its margin
    // (0: it always fills the request, with silence where it lacks).
    std::size_t server_floor = 0;
    // Over the first `start_length` samples asked for, the limit is `start_limit` instead (0: none): a
    // source that was idle delivers what it piled up late and at once, soon after its first sound.
    std::size_t start_length = 0;
    std::size_t start_limit = 0;
};

// The least a bridge's queue holds after a callback, when it runs steadily: its margin against the capture
// side's late deliveries, three of its 10 ms fragments (a loaded machine's stall of 30 ms passes unheard).
inline constexpr int kBridgeQueueMarginMs = 30;

// What stands above the margin over two windows in a row is cut only from this much on: a capture side that
// stalled for seconds. Less is the rate's and the playback buffer's to take up (what a sound server that
// answered late left queued is its own hole's length, and a cut of it would be a second break).
inline constexpr int kBridgeSurplusCutMs = 1000;
// The server's buffer of the playback side that covers the wait for its next request (two of them): above
// it a short queue keeps its margin, below it the margin goes to the server too.
inline constexpr int kBridgeServerFloorMs = 20;

// Limits for a stream of `rate` frames per second of `channels` samples: the standing fill is read every
// 250 ms and held at kBridgeQueueMarginMs; kBridgeSurplusCutMs above it over two windows in a row is
// brought down to it, and over the first 3 s 150 ms above it: an idle source's pile (a quarter of a second
// and more) goes, what a live source's start leaves (some tens of milliseconds) is the rate's. Half a second
// arriving at once is a block.
FillLimits fill_limits_for(int rate, int channels);

// One window's reading of the standing fill, for the rate's steering.
struct FillReading {
    std::size_t least = 0;  // the least left after a callback
    std::size_t target = 0; // the fill to hold
    std::size_t window = 0; // samples played over the window
};

class QueueFillBound {
  public:
    explicit QueueFillBound(FillLimits limits) : limits_(limits) {}

    // `available` samples are queued and the callback wants `requested`; returns how many to skip first.
    std::size_t samples_to_skip(std::size_t available, std::size_t requested);
    // The reading of the window that the last call ended, once; none when it ended none or skipped.
    std::optional<FillReading> take_reading() { return std::exchange(reading_, std::nullopt); }
    // The standing fill to hold now (a block source's is larger).
    std::size_t target() const { return current_limits().soft_target; }
    // The source delivers in blocks: what arrives at once is its sound, not a stall's left-over.
    bool block_source() const { return blocks_in_row_ >= 1; }
    // How far above the target the fill may stand before it is a surplus to cut.
    std::size_t surplus_allowance() const {
        const FillLimits limits = current_limits();
        return limits.soft_limit - limits.soft_target;
    }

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
    std::optional<FillReading> reading_;
};

} // namespace tavirex
