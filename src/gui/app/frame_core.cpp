#include "gui/app/frame_core.h"

#include "gui/app/audio_hooks.h"
#include "gui/app/command_send.h"
#include "gui/app/knob_events.h"
#include "gui/app/link_control.h"
#include "gui/app/link_doubt.h"
#include "gui/app/radio_events.h"
#include "gui/app/window_registry.h"

#include <fmt/core.h>

namespace tavirex {

void run_frequency_throttle(AppState& state, RepaintHandle& repaint) {
    if (!state.link.connected || !state.link.synced ||
        state.radio.active().hz == state.radio.last_sent_frequency)
        return;
    const Instant now = state.now();
    const Duration elapsed =
        now > state.link.last_frequency_send ? now - state.link.last_frequency_send : Duration::zero();
    if (elapsed < kFrequencySendInterval) {
        repaint.request_repaint_after(kThrottleRepaintDelay);
        return;
    }
    send_command(state, make_frequency_command(state.radio.active().hz));
    state.radio.last_sent_frequency = state.radio.active().hz;
    state.link.last_frequency_send = now;
}

void run_reconnection(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    if (!state.link.reconnect_deadline) return;
    if (state.now() < *state.link.reconnect_deadline) {
        repaint->request_repaint_after(kReconnectRepaintDelay);
        return;
    }
    state.link.reconnect_deadline.reset();
    if (Status connected = connect(state, repaint); !connected) {
        fmt::print(stderr, "Échec reconnexion automatique : {}\n", connected.error());
        state.link.status_text = fmt::format("Échec reconnexion automatique : {}", connected.error());
        state.link.reconnect_attempts = 0;
    }
}

bool run_frame_core(AppState& state, const std::shared_ptr<RepaintHandle>& repaint, RootWindowInput root) {
    // The window thread is alive: a key it put down stays down. While keyed, frames keep coming even when
    // nothing changes, so an idle window never looks hung to the link.
    state.link.window_heartbeat->beat();
    if (state.radio.ptt) {
        repaint->request_repaint_of_after(kApplicationFrameName, kKeyedBeatInterval);
        state.link.key_released_notice.clear(); // keyed again: the last release is old news
    }
    end_overrun_keyer_transmission(state);
    take_knob_events(state);
    state.ui.focused_window.reset();
    if (root.focused) state.ui.focused_window = std::string(kRootWindowName);
    run_frequency_throttle(state, *repaint);
    run_reconnection(state, repaint);
    take_radio_events(state, repaint);
    settle_link_doubt(state, *repaint);
    // Closing: a running keyer unkeys (PTT off, then DATA off) before the program goes down.
    if (root.close_requested && state.keyer.loop_running) stop_keyer_loop(state);
    // The transmitter is released before the windows are built for the last time.
    if (root.close_requested) release_ptt(state);
    keyer_tick(state, *repaint);
    tell_frames_of_device_changes(state, repaint);
    supervise_audio_bridges(state, *repaint);
    return root.close_requested;
}

} // namespace tavirex
