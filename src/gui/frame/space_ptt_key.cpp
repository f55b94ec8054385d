#include "gui/frame/space_ptt_key.h"

#include "gui/app/command_send.h"
#include "gui/view/vfo_input.h"
#include "gui/view/window_keys.h"

namespace tavirex {

void apply_main_bar_space_ptt(AppState& state, shell::ViewportContext& root) {
    const shell::WindowInput& in = root.input();
    SpacePttInput ptt_input;
    ptt_input.synced = state.synced;
    ptt_input.connected = state.connected;
    ptt_input.text_field_focused = in.text_input_active;
    ptt_input.pointer_in_window = in.hovered;
    ptt_input.window_focused = in.focused;
    ptt_input.tx_lock = state.tx_lock;
    ptt_input.ptt = state.ptt;
    ptt_input.space = key_activity(in, shell::Key::Space);
    const SpacePttOutcome outcome = space_ptt(ptt_input);
    for (std::size_t i = 0; i < outcome.count; ++i) {
        const PttChange& change = outcome.changes[i];
        stamp_local_change(state);
        state.ptt = change.on;
        if (change.send) send_command(state, make_flag_command(RadioCommandKind::SetPtt, change.on));
        root.repaint().request_repaint();
    }
}

} // namespace tavirex
