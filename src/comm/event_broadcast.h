#pragma once
// Every event of a link thread goes first to the GUI (a repaint is asked for only when that send succeeded),
// then, when it is a kind their mirror shows, one copy to each virtual transceiver, in the order they were
// started.

#include "comm/radio_event.h"
#include "platform/channel.h"
#include "platform/repaint.h"

#include <memory>
#include <vector>

namespace tavirex {

struct BroadcastContext {
    Sender<RadioEvent> gui;
    std::shared_ptr<RepaintHandle> repaint; // may be empty
    std::vector<Sender<RadioEvent>> proxies;
};

// Failed sends are ignored: a closed GUI channel or an ended virtual transceiver never stops the link.
void broadcast_event(BroadcastContext& context, RadioEvent event);

} // namespace tavirex
