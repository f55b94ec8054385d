#include "gui/app/command_send.h"

#include <algorithm>

namespace tavirex {

void send_command(AppState& state, const RadioCommand& command) {
    if (state.link.command_sender) (void)state.link.command_sender->try_send(command);
}

void send_if_synced(AppState& state, const RadioCommand& command) {
    if (state.link.connected && state.link.synced) send_command(state, command);
}

void stamp_local_change(AppState& state) {
    // Never earlier than a stamp the state push set ahead: the radio has not yet run the pushed commands.
    state.link.last_local_change = std::max(state.link.last_local_change, state.now());
}

} // namespace tavirex
