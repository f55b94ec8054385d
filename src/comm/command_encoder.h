#pragma once
// Turns a RadioCommand into the CI-V frames the radio expects. The serial link and the network client both
// write commands through `write_command`, so a command reads the same on either transport.

#include "comm/byte_sink.h"
#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "comm/radio_model.h"

#include <chrono>
#include <vector>

namespace tavirex {

// The frames of one command, in order, and the pause the radio needs between two of them.
struct CommandFrames {
    std::vector<CivFrame> frames;
    std::chrono::milliseconds pause_between{0};
    bool flush_after = false; // power-off must leave the driver's buffer at once
};

// Pure encoding, in `model`'s own bytes. SetPower on and Stop give no frame: the link threads handle them
// themselves. A command the model lacks gives no frame either.
CommandFrames encode_command(const RadioCommand& command, std::uint8_t radio_address,
                             const RememberedLinkState& state, RadioModel model = RadioModel::Ic7300);

// Writes the command's frames through `sink` (pausing between two frames) and then updates the remembered
// state. Returns the outcome of the last frame written: a failure of an earlier frame of the same command
// is deliberately not reported, the second frame is what the radio acts on.
Status write_command(const RadioCommand& command, std::uint8_t radio_address, RememberedLinkState& state,
                     ByteSink& sink, Sleeper& sleeper, RadioModel model = RadioModel::Ic7300);

} // namespace tavirex
