/*
 * Pairs a frequency set with one answer at most: taking it empties the slot, and a newer set
 * replaces an unanswered one.
 */
#include "comm/frequency_answer.h"

#include <utility>

namespace tavirex {

void FrequencyAnswerWatch::note_written(std::uint8_t vfo, Instant now) {
    vfo_ = vfo;
    written_at_ = now;
}

std::optional<std::uint8_t> FrequencyAnswerWatch::take_answer(Instant now) {
    if (vfo_ && now - written_at_ > kFrequencyAnswerWait) vfo_.reset();
    return std::exchange(vfo_, std::nullopt);
}

} // namespace tavirex
