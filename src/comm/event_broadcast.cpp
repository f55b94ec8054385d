#include "comm/event_broadcast.h"

#include "comm/virtual_transceiver.h"

namespace tavirex {

void broadcast_event(BroadcastContext& context, RadioEvent event) {
    if (context.gui.send(event) && context.repaint) context.repaint->request_repaint();
    // A virtual transceiver keeps only what its mirror shows; the rest (scope lines, status texts) would
    // only wake it.
    if (!VirtualTransceiver::mirrors(event.kind)) return;
    for (auto& proxy : context.proxies)
        (void)proxy.send(event);
}

} // namespace tavirex
