#include "audio/sample_queue.h"

#include <algorithm>

namespace tavirex {

std::size_t bridge_queue_capacity(int rate, int channels) {
    const std::size_t per_second =
        static_cast<std::size_t>(std::max(rate, 0)) * static_cast<std::size_t>(std::max(channels, 1));
    return std::max(kSampleQueueCapacity, per_second * 5);
}

SampleQueue::SampleQueue(std::size_t frame, FillLimits limits, std::size_t capacity)
    : capacity_(capacity - capacity % (frame == 0 ? 1 : frame)), frame_(frame == 0 ? 1 : frame),
      server_floor_(limits.server_floor), ring_(std::make_unique<float[]>(capacity)), bound_(limits),
      resampler_(frame_) {}

void SampleQueue::skip(std::size_t samples) {
    if (samples == 0) return;
    skipped_.fetch_add(samples, std::memory_order_relaxed);
    trims_.fetch_add(1, std::memory_order_relaxed);
    resampler_.restart();
}

SampleQueue::Ready SampleQueue::ready_to_play(std::size_t available, std::size_t requested,
                                              std::size_t buffered) {
    Ready ready{.skip = std::min(available, bound_.samples_to_skip(available, requested))};
    skip(ready.skip);
    available -= ready.skip;
    if (building_) {
        // The margin is built when this callback can be served and still leave it queued.
        const std::size_t wanted = requested + bound_.target();
        if (available < wanted) {
            // While the server still plays, nothing is written until the margin is there.
            ready.partial = server_floor_ > 0 && buffered >= server_floor_;
            return ready;
        }
        building_ = false;
        // A margin rebuilt after a dry-out: what the stalled source delivered late beyond it stands as added
        // delay for the rate to take up, unless it is more than the fill bound would cut anyway (a capture
        // side that stalled for seconds): that goes now, at the break that is already there. Before anything
        // was played the allowance is the margin: what an idle source piled up before its first delivery (it
        // delivers late and at once) was never heard, and would stand as delay for minutes. A late block is
        // the source's sound itself: it is played whole.
        const std::size_t allowance = played_once_ ? bound_.surplus_allowance() : bound_.target();
        if (!bound_.block_source() && available - wanted > allowance) {
            const std::size_t extra = (available - wanted) - (available - wanted) % frame_;
            skip(extra);
            ready.skip += extra;
            available -= extra;
        } else if (played_once_ && !bound_.block_source()) {
            // What is kept is offered to the server's buffer (see take_surplus), not left to the rate.
            surplus_ = (available - wanted) - (available - wanted) % frame_;
        }
    }
    ready.play = available;
    // Short of the request and its margin while the server still plays: no silence, which would be a
    // break of its own before the sound still to come. While the server holds enough the margin stays for
    // the next call; below that the margin goes to the server too.
    const std::size_t target = bound_.target();
    if (server_floor_ > 0 && buffered > 0 && available < requested + target) {
        ready.partial = true;
        if (buffered >= server_floor_) ready.play = available > target ? available - target : 0;
        ready.play -= ready.play % frame_;
    }
    return ready;
}

void SampleQueue::note_played(std::size_t produced, std::size_t requested) {
    if (produced < requested) {
        if (played_once_) {
            silence_played_.fetch_add(requested - produced, std::memory_order_relaxed);
            if (!building_) dry_outs_.fetch_add(1, std::memory_order_relaxed);
        }
        if (!building_) resampler_.restart();
        building_ = true;
        dry_in_window_ = true;
    }
    if (produced > 0 && !played_once_) {
        played_once_ = true;
        sounded_.store(true, std::memory_order_relaxed);
    }
    // A window that held a dry-out or the margin's build reads no standing fill.
    if (const auto reading = bound_.take_reading()) {
        if (!dry_in_window_) resampler_.steer(reading->least, reading->target, reading->window);
        dry_in_window_ = false;
        ratio_.store(resampler_.ratio(), std::memory_order_relaxed);
    }
}

} // namespace tavirex
