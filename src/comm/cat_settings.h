#pragma once
// The levels, switches and meters a CAT program finds on the virtual port. A set is carried only when the
// program itself can send it (the gains window's eleven levels, the reception window's switches: the same
// commands, values limited as there); a read is answered from the last value the link reported, in the
// radio's own reply layout. Anything else is refused: a refusal tells the CAT program the truth.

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

    // The answer to a request of `command` (11, 14, 15, 16, 1A 05, 1C 01) with its `data` (sub-command
    // first); none when the request is none of these.
    std::optional<SettingAnswer> answer(std::uint8_t command, std::span<const std::uint8_t> data) const;

  private:
    std::optional<SettingAnswer> level(std::uint8_t command, std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> usb_level(std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> function(std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> meter(std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> attenuator(std::span<const std::uint8_t> data) const;
    std::optional<SettingAnswer> tuner(std::span<const std::uint8_t> data) const;
    CivFrame reply(std::uint8_t command, std::uint8_t sub, std::span<const std::uint8_t> data) const;

    std::uint8_t address_;
    // By RadioEventKind: the levels, Preamp, Agc, and the switches as 0 or 1.
    std::array<std::optional<std::uint8_t>, 32> values_{};
    // By meter sub-command: S, power, SWR, ALC, compression.
    std::array<std::optional<std::uint8_t>, 0x15> meters_{};
};

} // namespace tavirex
