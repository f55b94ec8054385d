#include "gui/app/settings/window_layout_reset.h"

#include "gui/app/command_send.h"
#include "gui/app/settings/persist_settings.h"

namespace tavirex {

void reset_window_layout(AppState& state, WindowCommands& windows) {
    stamp_local_change(state);
    for (const auto& info : kFloatingWindows)
        state.window_geometry[window_index(info.window)] = {kResetWindowX, kResetWindowY, info.reset_width,
                                                            info.reset_height};

    state.scope.scope_show_window = false;
    state.keyer.window_shown = false;
    state.show_mem_manager = false;
    state.show_csv_manager = false;
    state.show_info_window = false;
    state.show_gains_window = false;
    state.show_vfo_window = false;
    state.show_mid_window = false;
    state.show_right_window = false;
    state.show_keyer_window = false;
    state.show_clock_window = false;
    state.show_menu_window = true;
    state.show_config_window = true;
    state.alive = {};

    // Open windows move at once; the others take the saved geometry when they open again.
    for (WindowId w :
         {WindowId::Vfo, WindowId::Mid, WindowId::Right, WindowId::Scope, WindowId::Clock, WindowId::Menu}) {
        const auto& info = floating_window_info(w);
        windows.set_outer_position(info.name, kResetWindowX, kResetWindowY);
        windows.set_inner_size(info.name, info.reset_width, info.reset_height);
    }
    persist_settings(state);
}

} // namespace tavirex
