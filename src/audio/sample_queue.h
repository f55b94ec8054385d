#pragma once
// The queue between a bridge's capture and playback callbacks: one writer thread, one reader thread, a fixed
// ring of 32-bit float samples allocated once, and no lock, so neither callback ever waits. The reader keeps
// a standing margin: nothing is played until the queue holds a request and the margin (at the start, and
// again after it ran dry), and the clocks' difference is taken by rate (DriftResampler) so the margin holds.
// Every loss is counted: the newest samples dropped on a full queue, the oldest skipped (a stall's
// left-over), and the silence played because the queue was dry.

#include "audio/drift_resampler.h"
#include "audio/queue_fill_bound.h"
#include "audio/sample_conversion.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace tavirex {

// Room for 48000 single samples: half a second at 48 kHz stereo.
inline constexpr std::size_t kSampleQueueCapacity = 48000;

// A bridge's queue holds 5 s of its capture side's sound (at least kSampleQueueCapacity samples): a source
// that delivers two seconds at a time is held whole beside what its start and its blocks' timing leave
// queued (a start may deliver two blocks at once, see QueueFillBound), and the fill bound keeps the usual
// fill to milliseconds.
std::size_t bridge_queue_capacity(int rate, int channels);

class SampleQueue {
  public:
    // `frame` samples make one frame: only whole frames are queued or skipped.
    SampleQueue(std::size_t frame, FillLimits limits, std::size_t capacity = kSampleQueueCapacity);

    // Writer side: converts and queues the samples that fit, in whole frames; the rest is dropped.
    template <class T> void push(std::span<const T> samples) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        std::size_t room = capacity_ - static_cast<std::size_t>(head - tail);
        room -= room % frame_;
        const std::size_t count = std::min(room, samples.size() - samples.size() % frame_);
        for (std::size_t i = 0; i < count; ++i)
            ring_[static_cast<std::size_t>((head + i) % capacity_)] = SampleCodec<T>::to_float(samples[i]);
        head_.store(head + count, std::memory_order_release);
        if (count < samples.size())
            dropped_full_.fetch_add(samples.size() - count, std::memory_order_relaxed);
    }

    // Reader side: fills `out` from the queue, after skipping what the fill bound asks, and returns the
    // samples written. The server still holds `buffered` samples to play: while that is at least the
    // limits' `server_floor`, a queue that cannot fill `out` and keep its margin writes only what lies above
    // the margin (the server asks again before it runs out); below it, all it has; only with the server's
    // buffer empty does silence fill what the queue lacks, as it does while the margin is being built.
    template <class T> std::size_t pop(std::span<T> out, std::size_t buffered = 0) {
        std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t available = static_cast<std::size_t>(head_.load(std::memory_order_acquire) - tail);
        const Ready ready = ready_to_play(available, out.size(), buffered);
        tail += ready.skip;
        std::size_t produced = 0;
        if (ready.play > 0) {
            const auto step = resampler_.run(
                ready.play / frame_, out.size() / frame_,
                [&](std::size_t f, std::size_t c) {
                    return ring_[static_cast<std::size_t>((tail + f * frame_ + c) % capacity_)];
                },
                [&](std::size_t f, std::size_t c, float value) {
                    out[f * frame_ + c] = SampleCodec<T>::from_float(value);
                });
            tail += step.consumed * frame_;
            produced = step.produced * frame_;
        }
        tail_.store(tail, std::memory_order_release);
        if (ready.partial && produced < out.size()) {
            note_played(produced, produced);
            return produced;
        }
        // The silence goes first: the server's buffer is (nearly) out, so it joins the break that is already
        // there rather than making one more after the sound.
        const auto sound_end = out.begin() + static_cast<std::ptrdiff_t>(produced);
        if (played_once_) std::rotate(out.begin(), sound_end, out.end());
        std::fill(played_once_ ? out.begin() : sound_end,
                  played_once_ ? out.end() - static_cast<std::ptrdiff_t>(produced) : out.end(),
                  SampleCodec<T>::silence);
        note_played(produced, out.size());
        return out.size();
    }

    std::size_t size() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                        tail_.load(std::memory_order_acquire));
    }
    std::size_t capacity() const { return capacity_; }
    // Samples dropped because the queue was full, and skipped to keep it short (in `trims` cuts).
    std::uint64_t dropped_full() const { return dropped_full_.load(std::memory_order_relaxed); }
    std::uint64_t skipped() const { return skipped_.load(std::memory_order_relaxed); }
    std::uint64_t trims() const { return trims_.load(std::memory_order_relaxed); }
    // Samples of silence played because the queue ran dry after its first sound (not the start's margin),
    // in `dry_outs` runs.
    std::uint64_t silence_played() const { return silence_played_.load(std::memory_order_relaxed); }
    std::uint64_t dry_outs() const { return dry_outs_.load(std::memory_order_relaxed); }
    // Some sound has been played.
    bool sounded() const { return sounded_.load(std::memory_order_relaxed); }
    // Reader side: what a margin rebuilt after a dry-out holds beyond it (the stalled source's late
    // delivery), once. A playback side whose server buffer can widen by as much takes it there, so the
    // delay it adds is given back as that buffer narrows, not by a rate far off the clocks' difference.
    std::size_t take_surplus() { return std::exchange(surplus_, 0); }
    // Input samples read per sample played, as steered now (reader side's value, read anywhere).
    double rate_ratio() const { return ratio_.load(std::memory_order_relaxed); }

  private:
    // Reader side. Of the `available` samples: those skipped (the fill bound's, a rebuilt margin's
    // left-over) and those left to play (none while the margin is still being built).
    struct Ready {
        std::size_t skip = 0;
        std::size_t play = 0;
        bool partial = false; // the server holds enough: write only what is played, no silence
    };
    Ready ready_to_play(std::size_t available, std::size_t requested, std::size_t buffered);
    // Counts the silence of a callback that played `produced` of `requested`, steers the rate.
    void note_played(std::size_t produced, std::size_t requested);
    void skip(std::size_t samples);

    std::size_t capacity_;
    std::size_t frame_;
    std::size_t server_floor_;
    std::unique_ptr<float[]> ring_;
    // Reader side only.
    QueueFillBound bound_;
    DriftResampler resampler_;
    bool building_ = true;     // the margin is being built: silence until the queue holds it
    bool played_once_ = false; // some sound was played: a silence now is a loss
    bool dry_in_window_ = false;
    std::size_t surplus_ = 0;
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::atomic<std::uint64_t> dropped_full_{0};
    std::atomic<std::uint64_t> skipped_{0};
    std::atomic<std::uint64_t> trims_{0};
    std::atomic<std::uint64_t> silence_played_{0};
    std::atomic<std::uint64_t> dry_outs_{0};
    std::atomic<double> ratio_{1.0};
    std::atomic<bool> sounded_{false};
};

} // namespace tavirex
