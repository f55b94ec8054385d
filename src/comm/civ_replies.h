#pragma once
// What one CI-V frame from the radio means: the acceptance rule and the table of replies the program
// understands.

#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// What the parser must know of the attached radio.
struct CivReplyContext {
    std::uint8_t civ_address = 0x94;
    // Frequency reports outside the model's own tuning range are taken as garbage.
    TuningRange accepted_frequencies = tuning_range(RadioModel::Ic7300);
    // Mode reports are taken for the model's own modes; any other code is garbage.
    RadioModel model = RadioModel::Ic7300;
};

CivReplyContext reply_context_for(RadioModel model, std::uint8_t civ_address);

// True for a frame of at least 6 bytes sent by the radio at `civ_address` to the program (E0) or to all
// (00). The program's own frames, echoed on the bus, are addressed to the radio and fail this test.
bool is_reply_from_radio(std::span<const std::uint8_t> frame, std::uint8_t civ_address);

// The sender of a frame of at least 6 bytes that a radio at another address than `civ_address` sent to the
// program or to all: a radio whose CI-V address differs from the one set. Never taken as the radio's.
std::optional<std::uint8_t> other_radio_address(std::span<const std::uint8_t> frame,
                                                std::uint8_t civ_address);

// The event an accepted frame gives, if any. A transmit-state report also updates the remembered
// transmit flag; scope data frames are assembled into `scope_line`.
std::optional<RadioEvent> reply_event(std::span<const std::uint8_t> frame, const CivReplyContext& context,
                                      RememberedLinkState& remembered, std::vector<std::uint8_t>& scope_line);

} // namespace tavirex
