/*
 * Maps a status to a verdict from the mode and the kind alone, without any state. Kinds judged
 * alike in every mode are settled first, so the rules per mode see only the rest.
 */
#include "gui/app/link_status.h"

namespace tavirex {

StatusVerdict judge_status(ConnectionMode mode, LinkStatusKind kind) {
    if (kind == LinkStatusKind::OtherRadioAddress) return StatusVerdict::Tell;
    if (kind == LinkStatusKind::PortUnavailable || kind == LinkStatusKind::PortOpened)
        return StatusVerdict::PortState;
    if (kind == LinkStatusKind::WindowSilent) return StatusVerdict::KeyReleased;
    if (mode == ConnectionMode::Local) {
        const bool recovers = kind == LinkStatusKind::RadioSilent || kind == LinkStatusKind::PortSuspended;
        return recovers ? StatusVerdict::ShowAndResync : StatusVerdict::KeepAndDisconnect;
    }
    switch (kind) {
    case LinkStatusKind::ServerLost:
    case LinkStatusKind::SharingFailed:
        return StatusVerdict::KeepAndDisconnect;
    case LinkStatusKind::ServerUnreachable:
        return StatusVerdict::ShowAndResync;
    // RadioSilent lands here in the network modes, whereas in Local mode it is also shown.
    default:
        return StatusVerdict::Resync;
    }
}

} // namespace tavirex
