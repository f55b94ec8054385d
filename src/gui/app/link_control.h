#pragma once
// Starting and stopping the connection to the radio, and the RC-28 lamps.

#include "comm/radio_link_config.h"
#include "gui/app/app_state.h"
#include "platform/repaint.h"
#include "platform/result.h"

#include <memory>

namespace tavirex {

inline constexpr Duration kDisconnectGrace = milliseconds(80);
// The program's end waits at most this long for its link threads to end.
inline constexpr Duration kLinkEndWait = milliseconds(2000);

// The link settings of the state at this moment.
LinkRequest link_request_of(const AppState& state);

// New channels and a new stop flag, the link thread of the connection mode started; an error only when the
// thread cannot be created (then the state is left disconnected). A link thread still running on the old flag
// is told to stop, as its channels are replaced.
Status connect(AppState& state, const std::shared_ptr<RepaintHandle>& repaint);

// When the transmitter is keyed from here: SetPtt off is queued and `ptt` cleared. The lamps follow at the
// next update_knob_leds.
void release_ptt(AppState& state);

// Closing the program: the transmitter is released first, so that nothing after it (a save that waits for
// a write-locked memories.db) delays the unkey; then the settings are saved and the link stopped.
void close_link_for_exit(AppState& state);

// The display went away: no frame runs again. The program ends as the close ends it: a running keyer stops
// (PTT off, then DATA off), the transmitter is released, then the settings are saved and the link stopped.
void close_without_display(AppState& state);

// Unkeys the transmitter, stops the link thread (Stop, then its stop flag, then 80 ms for it to act), stops
// both audio bridges and drops the GUI's channel ends. Safe in any state.
void disconnect(AppState& state);

// Sends the lamp states (transmit, knob attached) to the knob thread, when there is one.
void update_knob_leds(AppState& state);

// The starter `connect` uses outside tests: a detached 2 MiB thread running the link of the connection mode.
Status start_link_thread(ConnectionMode mode, LinkConfig config);

} // namespace tavirex
