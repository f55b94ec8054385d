#pragma once
// Queuing commands for the link thread: sent only when a command channel exists; a failed send (the link
// thread already gone) is dropped.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"

namespace tavirex {

void send_command(AppState& state, const RadioCommand& command);

// Sends only while the link is up and synchronised.
void send_if_synced(AppState& state, const RadioCommand& command);

// The radio values have just been changed by the operator: reports are held back for a while (a stamp already
// in the future is kept).
void stamp_local_change(AppState& state);

} // namespace tavirex
