#include "gui/app/link_status.h"

namespace tavirex {

StatusVerdict judge_status(ConnectionMode mode, LinkStatusKind kind) {
    if (mode == ConnectionMode::Local) {
        const bool recovers = kind == LinkStatusKind::RadioSilent || kind == LinkStatusKind::PortSuspended;
        return recovers ? StatusVerdict::ShowAndResync : StatusVerdict::KeepAndDisconnect;
    }
    return kind == LinkStatusKind::ServerLost ? StatusVerdict::KeepAndDisconnect : StatusVerdict::Resync;
}

} // namespace tavirex
