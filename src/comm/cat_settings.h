#pragma once
// The levels, switches and meters a CAT program finds on the virtual port. A set is carried only when the
// program itself can send it (the attached model's rows of the parameter table, in that model's bytes,
// values within the row's range); a read is answered from the last value the link reported, in the radio's
// own reply layout. Anything else (a row the model lacks, a level above 255) is refused: a refusal tells the
// CAT program the truth, and nothing reaches the radio.

#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"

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
    CatSettingsMirror(std::uint8_t civ_address, RadioModel model) : address_(civ_address), model_(model) {}

    // Levels, switches and meters the link reports (or carried): kept for the reads.
    void apply_event(const RadioEvent& event);
    static bool mirrors(RadioEventKind kind);
    // The radio went into or out of transmit: the transmit meters' readings of before are no longer what
    // the radio reports.
    void transmit_changed();

    // A read of a transmit meter that has had no reading since the key went on: while the radio transmits,
    // its answer waits for the link's first reading of this transmission.
    bool awaits_transmit_reading(std::uint8_t command, std::span<const std::uint8_t> data,
                                 bool transmitting) const;

    // The answer to a request of `command` (11, 14, 15, 16, 1A 05, 1C 01) with its `data` (sub-command
    // first); none when the request is none of these. `transmitting`: whether the radio transmits now (the
    // transmit meters read what the radio gives in receive otherwise). `frequency_hz`: where the radio is
    // tuned, which bounds some values (the IC-7100's preamp above 144 MHz) as the command encoder bounds
    // them.
    std::optional<SettingAnswer> answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                        bool transmitting, std::uint64_t frequency_hz) const;

  private:
    std::optional<SettingAnswer> parameter(std::uint8_t command, std::span<const std::uint8_t> data,
                                           std::uint64_t frequency_hz) const;
    std::optional<SettingAnswer> meter(std::span<const std::uint8_t> data, bool transmitting) const;

    std::uint8_t address_;
    RadioModel model_;
    // By RadioEventKind: the levels, Preamp, Agc, and the switches as 0 or 1.
    std::array<std::optional<std::uint8_t>, 32> values_{};
    // By meter sub-command: S, power, SWR, ALC, compression.
    std::array<std::optional<std::uint8_t>, 0x15> meters_{};
};

} // namespace tavirex
