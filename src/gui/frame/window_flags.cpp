/*
 * Maps each window to its show flag in the application state and decides which windows may skip
 * the frame limiter. Both show_flag overloads go through one template, so they cannot disagree
 * about the field.
 */
#include "gui/frame/window_flags.h"

namespace tavirex {

namespace {

// One table for the mutable and the read-only state.
template <class State> auto& flag_of(State& state, FrameWindow window) {
    switch (window) {
    case FrameWindow::Wiki:
        return state.show_info_window;
    case FrameWindow::Config:
        return state.show_config_window;
    case FrameWindow::MemManager:
        return state.show_mem_manager;
    case FrameWindow::Csv:
        return state.show_csv_manager;
    case FrameWindow::Gains:
        return state.show_gains_window;
    case FrameWindow::Keyer:
        return state.show_keyer_window;
    case FrameWindow::Menu:
        return state.show_menu_window;
    case FrameWindow::Vfo:
        return state.show_vfo_window;
    case FrameWindow::Mid:
        return state.show_mid_window;
    case FrameWindow::Right:
        return state.show_right_window;
    case FrameWindow::Scope:
        return state.scope.scope_show_window;
    // Clock leaves the switch for the shared return below, which also gives the function a result
    // after the switch.
    case FrameWindow::Clock:
        break;
    }
    return state.show_clock_window;
}

} // namespace

bool& show_flag(AppState& state, FrameWindow window) {
    return flag_of(state, window);
}
bool show_flag(const AppState& state, FrameWindow window) {
    // The state is const here, so the template yields a const reference and the caller gets a
    // copy.
    return flag_of(state, window);
}

bool pacing_no_sleep(FrameWindow window, const PacingFrame& frame) {
    if (frame.dynamic_profile) return true;
    switch (window) {
    case FrameWindow::Vfo:
        return frame.vfo_area_hovered && (frame.any_key_down || frame.wheel_y != 0);
    case FrameWindow::Scope:
        // The wheel counts only over the window, but a held key counts wherever the pointer is.
        return (frame.window_hovered && frame.wheel_y != 0) || frame.any_key_down;
    default:
        return false;
    }
}

} // namespace tavirex
