#pragma once
// When an editor's changes are written to the settings: at once when the operator leaves a field, else once
// typing has paused for kEditSaveDelay; never for each keystroke.

#include "platform/clock.h"

#include <optional>

namespace tavirex {

inline constexpr Duration kEditSaveDelay = milliseconds(500);

class SaveSchedule {
  public:
    // A change was made at `now`: its save waits for the pause.
    void edited(Instant now) { due_ = now + kEditSaveDelay; }
    // Whether a pending change is to be saved now (a field was left, or the pause has passed); the caller
    // saves when it is.
    bool take_due(Instant now, bool field_left) {
        if (!due_ || (!field_left && now < *due_)) return false;
        due_.reset();
        return true;
    }
    // When the pending change falls due (for a timed repaint); none when nothing waits.
    std::optional<Instant> due() const { return due_; }

  private:
    std::optional<Instant> due_;
};

} // namespace tavirex
