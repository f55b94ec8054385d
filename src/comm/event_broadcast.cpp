#include "comm/event_broadcast.h"

namespace tavirex {

void broadcast_event(BroadcastContext& context, RadioEvent event) {
    if (context.gui.send(event) && context.repaint) context.repaint->request_repaint();
    for (auto& proxy : context.proxies)
        (void)proxy.send(event);
}

} // namespace tavirex
