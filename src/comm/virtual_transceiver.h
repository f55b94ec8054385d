#pragma once
// The radio a CAT program finds on a proxy port: frequency and mode queries are answered from a mirror of
// what the real radio reported, frequency changes and PTT are passed on as commands, everything else is
// acknowledged. No raw byte ever reaches the radio.

#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// The real radio's state as the link last reported it.
struct TransceiverMirror {
    std::uint64_t frequency_hz = 14'074'000;
    std::uint8_t mode = 1; // Usb
    std::uint8_t filter = 1;
    bool data_mode = false;
    bool transmit = false;
};

// What one request gives: a command for the link (sent first), then the reply written to the CAT program.
struct CatAnswer {
    std::optional<RadioCommand> command;
    CivFrame reply;
};

class VirtualTransceiver {
  public:
    // Frequencies a CAT program may set: the attached model's tuning range.
    VirtualTransceiver(std::uint8_t civ_address, TuningRange settable);

    // Frequency, OperatingMode and TxState events update the mirror; every other event is ignored.
    void apply_event(const RadioEvent& event);

    // The answer to one frame (FE FE ... FD); none for a frame not addressed from E0 to this radio.
    std::optional<CatAnswer> answer(std::span<const std::uint8_t> frame) const;

    // Answers every complete request in `buffer` and removes the bytes consumed; the buffer stays bounded
    // like the link's own receive buffer, whatever the CAT program sends.
    void answer_received(std::vector<std::uint8_t>& buffer,
                         const std::function<void(const CatAnswer&)>& out) const;

    const TransceiverMirror& mirror() const { return mirror_; }

  private:
    CivFrame reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                   std::span<const std::uint8_t> data = {}) const;
    CivFrame acknowledge() const;
    std::optional<RadioCommand> frequency_set(std::span<const std::uint8_t> field) const;

    std::uint8_t address_;
    TuningRange settable_;
    TransceiverMirror mirror_;
};

} // namespace tavirex
