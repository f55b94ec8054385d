#include "gui/frame/space_ptt_key.h"

#include "gui/view/vfo_actions.h"
#include "gui/view/vfo_app_port.h"
#include "gui/view/window_keys.h"

namespace tavirex {

void apply_main_bar_space_ptt(AppState& state, shell::ViewportContext& root) {
    // The same rule and the same actions as the VFO window's Space key, on the main bar's own input.
    const shell::WindowInput& in = root.input();
    AppVfoPort port(state);
    apply_space_ptt(state, port, root.repaint(),
                    SpacePttInput{state.synced, state.connected, in.text_input_active, in.hovered, in.focused,
                                  state.tx_lock, state.ptt, key_activity(in, shell::Key::Space)});
}

} // namespace tavirex
