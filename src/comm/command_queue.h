#pragma once
// The commands waiting for the radio, in two lanes. The keying lane (SetPtt, Stop) always goes first, so the
// transmitter is never behind other traffic; a PTT off cancels a PTT on still waiting. The ordinary lane
// keeps at most one command of each kind (the newest, at the place it was queued last), so whatever a CAT
// program or the GUI sends, the queue collapses instead of growing; a hard cap catches what cannot merge (VFO
// swaps, alternating VFO-bound commands).

#include "comm/radio_command.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tavirex {

// Beyond this, the oldest ordinary command is dropped (and counted). The keying lane holds at most a PTT off,
// a PTT on and a Stop.
inline constexpr std::size_t kOrdinaryCommandCap = 64;

// SetPtt and Stop: taken before any other command.
bool is_keying_kind(RadioCommandKind kind);

class CommandQueue {
  public:
    void push(const RadioCommand& command);
    bool empty() const { return keying_.empty() && ordinary_.empty(); }
    std::size_t size() const { return keying_.size() + ordinary_.size(); }

    // The next command to send: a Stop first, then the keying lane, then the ordinary lane. A PTT on lets
    // the tuning commands queued before it go first, so a transmission never starts on a frequency or mode
    // the radio was already told to leave.
    std::optional<RadioCommand> pop();
    // Every command in the order pop() gives them.
    std::vector<RadioCommand> in_send_order() const;

    // A SetPtt off waits.
    bool holds_ptt_off() const;
    // The newest SetDataMode off that waits, if any.
    std::optional<RadioCommand> data_mode_off() const;
    // Everything waiting is dropped (not counted): the link ends.
    void clear();
    // Ordinary commands dropped by the cap since the start.
    std::size_t dropped() const { return dropped_; }

  private:
    struct Entry {
        RadioCommand command;
        std::uint64_t order;
    };
    void push_keying(const Entry& entry);
    void push_ordinary(const Entry& entry);
    std::optional<std::size_t> tuning_before(std::uint64_t order) const;
    bool ptt_on_after(std::uint64_t order) const;
    std::optional<std::size_t> next_index(bool& from_keying) const;

    std::deque<Entry> keying_;
    std::deque<Entry> ordinary_;
    std::uint64_t next_order_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace tavirex
