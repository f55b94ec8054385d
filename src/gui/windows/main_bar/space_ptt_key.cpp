#include "gui/windows/main_bar/space_ptt_key.h"

#include "gui/app/vfo_actions.h"
#include "gui/widgets/window_keys.h"

namespace tavirex {

void apply_main_bar_space_ptt(AppState& state, shell::ViewportContext& root) {
    // The same rule and the same actions as the VFO window's Space key, on the main bar's own input.
    const shell::WindowInput& in = root.input();
    apply_space_ptt(state, root.repaint(),
                    SpacePttInput{state.link.synced, state.link.connected, in.text_input_active, in.hovered,
                                  in.focused, state.radio.tx_lock, state.radio.ptt,
                                  state.ui.transmit_sight.seen(state.now()).ptt,
                                  key_activity(in, shell::Key::Space)});
}

} // namespace tavirex
