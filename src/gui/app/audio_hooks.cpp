#include "gui/app/audio_hooks.h"

#include <cstdio>

namespace tavirex {

// The audio subsystem fills these in; until then there is no loop and no bridge to drive.
void keyer_tick(AppState&, RepaintHandle&) {}

void supervise_audio_bridges(AppState&) {}

void update_routing_status(KeyerState&) {}

void stop_rx_bridge(AppState& state) {
    if (!state.rx_bridge) return;
    state.rx_bridge.reset();
    std::fputs("Pont audio d'écoute RX désactivé\n", stdout);
}

void stop_tx_bridge(AppState& state) {
    if (!state.tx_bridge) return;
    state.tx_bridge.reset();
    std::fputs("Pont audio d'émission TX désactivé\n", stdout);
}

} // namespace tavirex
