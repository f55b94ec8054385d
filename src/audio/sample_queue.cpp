#include "audio/sample_queue.h"

namespace tavirex {

SampleQueue::SampleQueue(std::size_t frame, FillLimits limits, std::size_t capacity)
    : capacity_(capacity - capacity % (frame == 0 ? 1 : frame)), frame_(frame == 0 ? 1 : frame),
      ring_(std::make_unique<float[]>(capacity)), bound_(limits) {}

} // namespace tavirex
