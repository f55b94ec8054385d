#pragma once
// Which FB or FA answers a frequency set: the radio answers every set in the order written, within a few
// milliseconds, so the first answer after a frequency set (and before it is long past) is that set's.

#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace tavirex {

// An answer this long after the set is no longer taken as its answer.
inline constexpr milliseconds kFrequencyAnswerWait{500};

class FrequencyAnswerWatch {
  public:
    // A frequency set for VFO row `vfo` was written at `now`.
    void note_written(std::uint8_t vfo, Instant now);
    // An FB or FA arrived at `now`: the VFO row of the frequency set it answers, if one awaited it.
    std::optional<std::uint8_t> take_answer(Instant now);

  private:
    std::optional<std::uint8_t> vfo_;
    Instant written_at_{};
};

} // namespace tavirex
