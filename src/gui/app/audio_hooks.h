#pragma once
// The per-frame and link-control calls into the audio subsystem (voice keyer loop, audio bridges). The
// state logic calls them at their place; their bodies belong to the audio subsystem.

#include "gui/app/app_state.h"
#include "platform/repaint.h"

namespace tavirex {

// Keyer loop: transmit and wait phases with PTT and data mode.
void keyer_tick(AppState& state, RepaintHandle& repaint);

// Starts or stops the RX monitoring and TX bridges so each runs exactly when wanted.
void supervise_audio_bridges(AppState& state);

// Which device the keyer plays on, for the keyer window's routing line.
void update_routing_status(KeyerState& keyer);

// Stop a running bridge (nothing when absent).
void stop_rx_bridge(AppState& state);
void stop_tx_bridge(AppState& state);

} // namespace tavirex
