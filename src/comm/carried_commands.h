#pragma once
// What the link tells everyone once it has written a command that nobody reads back from the radio: a VFO
// select is the radio's active VFO from then on, whoever asked for it (the program or a CAT program), and
// the read-back that follows belongs to that VFO; a level or a switch is the radio's value, so the
// program's gains and switches show what a CAT program set. Which VFO is selected, as the link last wrote
// or heard it.

#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace tavirex {

// A VFO report that contradicts a select written less than this long before answers a query written
// before the select: it is dropped.
inline constexpr milliseconds kVfoReportHold{100};

// The event a written command stands for; none for a command whose effect is read back or reported.
std::optional<RadioEvent> carried_event(const RadioCommand& command);

class SelectedVfo {
  public:
    enum class Report { Same, Changed, Stale };

    void note_written(std::uint8_t vfo, Instant now);
    // A VFO the radio reported: the same as known, a change made elsewhere (the radio's panel, another
    // controller), or a stale answer.
    Report judge_report(std::uint8_t vfo, Instant now);

  private:
    std::optional<std::uint8_t> vfo_;
    Instant written_at_{};
};

} // namespace tavirex
