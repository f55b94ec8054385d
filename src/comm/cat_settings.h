#pragma once
// The levels, switches and meters a CAT program finds on the virtual port. A set is carried only when the
// program itself can send it (the rows of the parameter table: the gains window's eleven levels, the
// reception window's switches, values limited as there); a read is answered from the last value the link
// reported, in the radio's own reply layout. Anything else is refused: a refusal tells the CAT program the
// truth.

#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavirex {

// What a level, switch or meter request gives: the command carrying it (a set), then either a reply
// frame (a read) or an acknowledgement; a refusal when neither can be given.
struct SettingAnswer {
    std::optional<RadioCommand> command;
    std::optional<CivFrame> reply; // none: acknowledge when a command is carried, refuse otherwise
};

class CatSettingsMirror {
  public:
    explicit CatSettingsMirror(std::uint8_t civ_address) : address_(civ_address) {}

    // Levels, switches and meters the link reports (or carried): kept for the reads.
    void apply_event(const RadioEvent& event);
    static bool mirrors(RadioEventKind kind);
    // The radio went into or out of transmit: the transmit meters' readings of before are no longer what
    // the radio reports.
    void transmit_changed();

    // The answer to a request of `command` (11, 14, 15, 16, 1A 05, 1C 01) with its `data` (sub-command
    // first); none when the request is none of these. `transmitting`: whether the radio transmits now (the
    // transmit meters read what the radio gives in receive otherwise).
    std::optional<SettingAnswer> answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                        bool transmitting) const;

  private:
    std::optional<SettingAnswer> parameter(std::uint8_t command, std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> meter(std::span<const std::uint8_t> data, bool transmitting) const;

    std::uint8_t address_;
    // By RadioEventKind: the levels, Preamp, Agc, and the switches as 0 or 1.
    std::array<std::optional<std::uint8_t>, 32> values_{};
    // By meter sub-command: S, power, SWR, ALC, compression.
    std::array<std::optional<std::uint8_t>, 0x15> meters_{};
};

} // namespace tavirex
