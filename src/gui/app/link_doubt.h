#pragma once
// The link in doubt: in Client mode the link stopped hearing the radio after it was synchronised. The server
// releases a silent client's key a fixed time after it last heard it; the program takes the key as released
// that long (less a margin) after it last heard the radio itself, so the transmitter is never shown keyed
// once it is not. Meanwhile nothing tuned can reach the radio: the tuning controls refuse, and the main bar
// says so.

#include "gui/app/app_state.h"
#include "platform/repaint.h"

namespace tavirex {

bool link_in_doubt(const AppState& state);

// When the server has released the key, counted from the last thing heard from the radio.
Instant server_key_cut(const LinkState& link);

// What the transmit controls show: keyed only on a running link that was synchronised, and in doubt only
// until the server's release.
bool transmit_shown(const AppState& state);

// Per frame: once the server's release is due, the key is up here too (a keyer phase then stops as on the
// operator's release); until then a repaint is asked for the moment it is due.
void settle_link_doubt(AppState& state, RepaintHandle& repaint);

// The tuning controls ask first: true (nothing to change) while the link is in doubt.
bool tuning_refused(const AppState& state);

} // namespace tavirex
