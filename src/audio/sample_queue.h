#pragma once
// The queue between a bridge's capture and playback callbacks: one writer thread, one reader thread, a fixed
// ring of 32-bit float samples allocated once, and no lock, so neither callback ever waits. A full queue
// drops the newest samples; the reader skips the oldest to keep the fill bounded. Both are counted.

#include "audio/queue_fill_bound.h"
#include "audio/sample_conversion.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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

    // Reader side: fills `out` from the queue, after skipping what the fill bound asks; silence where the
    // queue runs dry.
    template <class T> void pop(std::span<T> out) {
        std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        std::size_t available = static_cast<std::size_t>(head - tail);
        if (const std::size_t skip = std::min(available, bound_.samples_to_skip(available, out.size()))) {
            tail += skip;
            available -= skip;
            skipped_.fetch_add(skip, std::memory_order_relaxed);
        }
        const std::size_t count = std::min(available, out.size());
        for (std::size_t i = 0; i < count; ++i)
            out[i] = SampleCodec<T>::from_float(ring_[static_cast<std::size_t>((tail + i) % capacity_)]);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), SampleCodec<T>::silence);
        tail_.store(tail + count, std::memory_order_release);
    }

    std::size_t size() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                        tail_.load(std::memory_order_acquire));
    }
    std::size_t capacity() const { return capacity_; }
    // Samples dropped because the queue was full, and skipped to keep it short.
    std::uint64_t dropped_full() const { return dropped_full_.load(std::memory_order_relaxed); }
    std::uint64_t skipped() const { return skipped_.load(std::memory_order_relaxed); }

  private:
    std::size_t capacity_;
    std::size_t frame_;
    std::unique_ptr<float[]> ring_;
    QueueFillBound bound_; // reader side only
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::atomic<std::uint64_t> dropped_full_{0};
    std::atomic<std::uint64_t> skipped_{0};
};

} // namespace tavirex
