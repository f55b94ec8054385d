#pragma once
// The window-free core of every frame: what the knob and the link sent since the last frame, the frequency
// throttle, the automatic reconnection, and the audio steps. The GUI's update_ui paces the frame first,
// calls this, then applies the theme and builds the windows.

#include "gui/app/app_state.h"
#include "platform/repaint.h"

#include <memory>

namespace tavirex {

inline constexpr Duration kFrequencySendInterval = milliseconds(50);
inline constexpr milliseconds kThrottleRepaintDelay{10};
inline constexpr milliseconds kReconnectRepaintDelay{100};
// While the transmitter is keyed, the window thread's beat comes at least this often (the link releases a
// window key after 2 s without one).
inline constexpr milliseconds kKeyedBeatInterval{500};

// What the main window reported for this frame.
struct RootWindowInput {
    bool close_requested = false;
    bool focused = false;
};

// Sends the newest frequency, at most once per 50 ms, while synchronised.
void run_frequency_throttle(AppState& state, RepaintHandle& repaint);

// Connects when a pending reconnection is due.
void run_reconnection(AppState& state, const std::shared_ptr<RepaintHandle>& repaint);

// The keyer's overrun guard, knob events, close request and focus reset, frequency throttle, reconnection,
// radio events, keyer tick and bridge supervision, in that order. Returns whether the main window is being
// closed this frame.
bool run_frame_core(AppState& state, const std::shared_ptr<RepaintHandle>& repaint, RootWindowInput root);

} // namespace tavirex
