#include "gui/app/link_doubt.h"

#include "comm/server_key_cut.h"
#include "gui/app/link_control.h"

#include <chrono>

namespace tavirex {

bool link_in_doubt(const AppState& state) {
    return state.link.connected && state.link.in_doubt;
}

Instant server_key_cut(const LinkState& link) {
    return server_key_release(link.last_heard);
}

bool transmit_shown(const AppState& state) {
    const LinkState& link = state.link;
    if (!state.radio.ptt || !link.connected) return false;
    if (link.synced) return true;
    return link.in_doubt && state.now() < server_key_cut(link);
}

void settle_link_doubt(AppState& state, RepaintHandle& repaint) {
    if (!link_in_doubt(state) || !state.radio.ptt) return;
    const Instant cut = server_key_cut(state.link);
    const Instant now = state.now();
    if (now < cut) {
        repaint.request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(cut - now));
        return;
    }
    // The release also goes to the link: it may still count the window's key as down, and the server hears
    // it when the path comes back.
    release_ptt(state);
    update_knob_leds(state);
    repaint.request_repaint();
}

bool tuning_refused(const AppState& state) {
    return link_in_doubt(state);
}

} // namespace tavirex
