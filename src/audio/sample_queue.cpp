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
      ring_(std::make_unique<float[]>(capacity)), bound_(limits) {}

} // namespace tavirex
