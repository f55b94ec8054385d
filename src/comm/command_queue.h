#pragma once
// The commands waiting for the radio. They leave in the order they were asked, with two exceptions that
// keep the transmitter safe: a PTT off and a Stop go at the next slot whatever waits (a PTT off also cancels
// a PTT on still waiting), and a PTT on leaves only after every command asked before it, so the radio never
// transmits at a power, level or frequency it was already told to leave. Commands of one kind merge to the
// newest, at the place it was asked last, unless what lies between needs the older one (a VFO change, a
// command for one VFO, a PTT on waiting). A bound catches what cannot merge.

#include "comm/radio_command.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tavirex {

// Beyond this many commands (the PTT off, PTT on and Stop apart) one is refused: first one that a later
// command overwrites anyway, else the newest command that may merge. VFO changes, DATA and split switches,
// power commands and what a waiting PTT on waits for are never refused below kCommandQueueCeiling.
inline constexpr std::size_t kOrdinaryCommandCap = 64;
// What nothing passes, whatever it is: a program that sends VFO swaps without end.
inline constexpr std::size_t kCommandQueueCeiling = 4 * kOrdinaryCommandCap;

// SetPtt and Stop: the keying lane.
bool is_keying_kind(RadioCommandKind kind);

class CommandQueue {
  public:
    void push(const RadioCommand& command);
    bool empty() const { return keying_.empty() && ordinary_.empty(); }
    std::size_t size() const { return keying_.size() + ordinary_.size(); }

    // The next command to send: a Stop first (what was queued behind it is dropped), then a PTT off, then
    // the oldest command, a waiting PTT on once nothing asked before it waits.
    std::optional<RadioCommand> pop();
    // Every command in the order pop() gives them.
    std::vector<RadioCommand> in_send_order() const;

    // A SetPtt off waits.
    bool holds_ptt_off() const;
    // The newest SetDataMode off that waits, if any.
    std::optional<RadioCommand> data_mode_off() const;
    // The newest SetPower that waits, if any.
    std::optional<RadioCommand> power_command() const;
    // Everything waiting is dropped (not counted): the link ends.
    void clear();

    // Commands refused by the bound since the start.
    std::size_t refused() const { return refused_; }
    // How many a run of refusals refused, once it has ended (the queue has room again: half the bound).
    std::optional<std::size_t> take_ended_refusal_run();
    // How many the current run has refused so far, ending it (the link ends).
    std::optional<std::size_t> take_refusal_run();

  private:
    struct Entry {
        RadioCommand command;
        std::uint64_t order;
    };
    void push_keying(const Entry& entry);
    void merge_back(std::size_t at);
    void refuse_one();
    std::optional<std::size_t> newest_overwritten() const;
    std::optional<std::size_t> newest_refusable() const;
    bool refusable(const Entry& entry) const;
    // The order of a PTT on that waits: nothing asked before it merges with what is asked after it.
    std::uint64_t key_barrier() const;
    void drop_behind_stop(std::uint64_t stop_order);

    std::deque<Entry> keying_;
    std::deque<Entry> ordinary_;
    std::uint64_t next_order_ = 1;
    std::size_t refused_ = 0;
    std::size_t refusal_run_ = 0;
};

} // namespace tavirex
