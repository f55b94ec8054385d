#pragma once
// The twelve floating windows of a frame: each shown window is built with its options and runs its frame
// (pacing, lifecycle, content, close) inside the shell's call that shows it, in the table's order.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/window_frame/frame_pacer.h"
#include "gui/window_frame/window_frame_shared.h"

namespace tavirex {

struct FloatingWindowsFrame {
    AppState& state;
    shell::Shell& shell;
    WindowFrameShared& shared;
    FramePacer& pacer;
    bool root_close_requested = false;
};

void show_floating_windows(const FloatingWindowsFrame& frame);

// The focus rule, after the windows: when the main bar has just got the focus, every shown window but the
// gains window is raised, then the main bar takes the keyboard back.
void apply_focus_rule(AppState& state, shell::Shell& shell);

} // namespace tavirex
