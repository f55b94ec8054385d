#pragma once
// The full state push: after each connection, the first radio event other than a status text makes the
// program send the whole remembered state, 30 commands in a fixed order.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"

#include <vector>

namespace tavirex {

inline constexpr std::size_t kStatePushLength = 30;

std::vector<RadioCommand> full_state_push(const AppState& state);

} // namespace tavirex
