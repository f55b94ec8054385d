#pragma once
// What the link tells everyone once it has written a command, without waiting for the radio's read-back:
// a VFO select is the radio's active VFO from then on, whoever asked for it (the program or a CAT
// program), and the read-back that follows belongs to that VFO; a swap, a split, a DATA or a PTT change is
// the radio's state from then on; a level or a switch is the radio's value, so the program's windows show
// what a CAT program set within a frame. Which VFO is selected, split and transmit, as the link last wrote
// or heard them: a report contradicting a write just made answers a query written before it.

#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace tavirex {

// A VFO, split or transmit report that contradicts a write made less than this long before answers a query
// written before it: it is dropped.
inline constexpr milliseconds kVfoReportHold{100};

// The event a written command stands for; none for a command whose effect is read back or reported.
std::optional<RadioEvent> carried_event(const RadioCommand& command);

// One of the radio's states the link writes and also polls (the selected VFO, split, transmit).
class WrittenValue {
  public:
    enum class Report { Same, Changed, Stale };

    void note_written(std::uint8_t value, Instant now);
    // A value the radio reported: the same as known, a change made elsewhere (the radio's panel, another
    // controller), or a stale answer.
    Report judge_report(std::uint8_t value, Instant now);
    std::optional<std::uint8_t> value() const { return value_; }

  private:
    std::optional<std::uint8_t> value_;
    Instant written_at_{};
};

} // namespace tavirex
