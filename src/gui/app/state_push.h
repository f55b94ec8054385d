#pragma once
// The full state push: after each connection, the first radio event other than a status text makes the
// program send the whole remembered state in a fixed order: the VFOs, every level and switch of the
// connected model's parameter table, the scope where the model has one (30 commands on the IC-7300).

#include "comm/link_scheduler.h"
#include "comm/radio_command.h"
#include "gui/app/app_state.h"

#include <vector>

namespace tavirex {

inline constexpr std::size_t kStatePushLength = 30;
// How long the link takes to write the push: one command per 20 ms, the two scope commands' inner pauses
// (20 ms and 25 ms), and a margin for a loaded machine. Until then the radio still reports its old state.
inline constexpr Duration kStatePushWriteTime =
    kStatePushLength * kCommandSpacing + milliseconds(45) + milliseconds(300);

std::vector<RadioCommand> full_state_push(const AppState& state);

// Whether the push sets VFO row `row` (0 = A, 1 = B): only a frequency the connected model can tune is
// pushed, with its mode and DATA switch; otherwise that VFO keeps what the radio holds.
bool vfo_pushed(const AppState& state, std::uint8_t row);

} // namespace tavirex
