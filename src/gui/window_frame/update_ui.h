#pragma once
// The body of every frame, on the GUI thread: pacing, the window-free core (knob, link, keyer, audio), the
// theme, the main bar, the floating windows, the title strip, Space as the transmit key, the focus rule and,
// when the main bar is being closed, saving and disconnecting.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/window_frame/frame_pacer.h"
#include "gui/window_frame/window_frame_shared.h"

#include <memory>

namespace tavirex {

// The process-wide helpers a frame uses; tests hand their own.
struct UiFrameParts {
    WindowFrameShared& shared = process_window_frame_shared();
    FramePacer& pacer = process_frame_pacer();
};

void update_ui(AppState& state, shell::Shell& shell, const std::shared_ptr<RepaintHandle>& repaint,
               const UiFrameParts& parts = {});

} // namespace tavirex
