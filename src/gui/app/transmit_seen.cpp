/*
 * Promotes the newest picture to seen_ once it is 250 ms old, before a different one replaces it.
 */
#include "gui/app/transmit_seen.h"

namespace tavirex {

void TransmitSight::drawn(TransmitSeen shown, Instant now) {
    seen_ = seen(now);
    // An unchanged picture keeps its start time; restarting it on each redraw would keep it from
    // ageing.
    if (shown == newest_) return;
    newest_ = shown;
    newest_at_ = now;
}

TransmitSeen TransmitSight::seen(Instant now) const {
    return now - newest_at_ >= kReactionTime ? newest_ : seen_;
}

} // namespace tavirex
