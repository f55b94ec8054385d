/*
 * Resets the layout in two passes: first the state, meaning the saved geometry and the shown
 * flags, then the windows on screen through position and size commands. Both passes take their
 * numbers from the same constants and reset_size rows, so state and screen agree.
 */
#include "gui/app/settings/window_layout_reset.h"

#include "gui/app/command_send.h"
#include "gui/app/settings/persist_settings.h"

namespace tavirex {

void reset_window_layout(AppState& state, WindowCommands& windows) {
    stamp_local_change(state);
    for (const Window window : kSavedGeometryOrder) {
        const WindowSize size = window_row(window).geometry->reset_size;
        state.settings.window_geometry[window_index(window)] = {kResetWindowX, kResetWindowY, size.width,
                                                                size.height};
    }

    state.settings.shown[Window::Scope] = false;
    // The keyer has a second flag outside the settings; this one and its shown entry are both
    // cleared.
    state.keyer.window_shown = false;
    state.settings.shown[Window::MemoryManager] = false;
    state.settings.shown[Window::CsvBackup] = false;
    state.settings.shown[Window::Help] = false;
    state.settings.shown[Window::Gains] = false;
    state.settings.shown[Window::Vfo] = false;
    state.settings.shown[Window::Reception] = false;
    state.settings.shown[Window::Bands] = false;
    state.settings.shown[Window::Keyer] = false;
    state.settings.shown[Window::Clock] = false;
    state.settings.shown[Window::Menu] = true;
    state.settings.shown[Window::Config] = true;
    state.ui.alive = {};

    // Open windows move at once; the others take the saved geometry when they open again.
    for (Window w :
         {Window::Vfo, Window::Reception, Window::Bands, Window::Scope, Window::Clock, Window::Menu}) {
        const WindowRow& row = window_row(w);
        windows.set_outer_position(row.name, kResetWindowX, kResetWindowY);
        windows.set_inner_size(row.name, row.geometry->reset_size.width, row.geometry->reset_size.height);
    }
    // Last, because it saves the state as it stands: called earlier, it would miss the changes
    // above.
    persist_settings(state);
}

} // namespace tavirex
