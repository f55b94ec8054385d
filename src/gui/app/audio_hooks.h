#pragma once
// The per-frame and link-control calls into the audio subsystem (voice keyer loop, audio bridges, sound-card
// lists): the state logic calls them at their place; the bridges themselves live in src/audio.

#include "gui/app/app_state.h"
#include "platform/repaint.h"
#include "platform/result.h"

#include <memory>

namespace tavirex {

// Keyer loop: transmit and wait phases with PTT and data mode, on the keyer's sound card.
void keyer_tick(AppState& state, RepaintHandle& repaint);

// The keyer window's stop button (and a stop from anywhere): loop, sound, PTT and DATA off.
void stop_keyer_loop(AppState& state);

// First thing in every frame: a keyer transmission that frames left running more than a second past its
// length is ended (PTT off) before anything else of the frame runs.
void end_overrun_keyer_transmission(AppState& state);

// Starts or stops the RX monitoring and TX bridges so each runs exactly when wanted: RX while a synchronised
// link is up with monitoring on and PTT off, TX while synchronised with PTT and data mode on. A failed start
// is retried after 1 s, 2 s, ... at most 30 s (a repaint is asked for then), its line written once per
// change; a bridge whose device vanished is stopped and retried the same way. A device added, or the sound
// server's return, brings a waiting start forward at once. The TX bridge stays off while a keyer phase
// transmits: the keyer's message goes out alone.
void supervise_audio_bridges(AppState& state, RepaintHandle& repaint);

// Once: the audio layer's reports of a device added or a server lost wake the application's frame, so a
// waiting bridge starts without waiting for its next retry.
void tell_frames_of_device_changes(AppState& state, const std::shared_ptr<RepaintHandle>& repaint);

// Which device the keyer plays on, for the keyer window's routing line.
void update_routing_status(KeyerState& keyer);

// Build a bridge from the state's device texts and keep it (replacing a running one once the new one runs).
Status start_rx_bridge(AppState& state);
Status start_tx_bridge(AppState& state);

// Stop a running bridge (nothing when absent).
void stop_rx_bridge(AppState& state);
void stop_tx_bridge(AppState& state);

// Lists the sound cards again for the configuration window's rows (labels, duplicates numbered) and fills
// each blank device text with the name of the system's default device of its direction. Saves nothing.
void refresh_sound_cards(AppState& state);

// For a window that lists the sound cards on every frame: keeps the audio layer up through this frame, and
// through the next ones as long as they call this too.
void hold_audio_layer_this_frame(AppState& state);

// Last thing in every frame: the layer kept by hold_audio_layer_this_frame is let go when nothing asked for
// it during the frame (an idle program holds none).
void end_audio_layer_frame(AppState& state);

} // namespace tavirex
