#include "gui/app/link_status.h"

namespace tavirex {

StatusVerdict judge_status(ConnectionMode mode, LinkStatusKind kind, std::string_view text) {
    if (mode == ConnectionMode::Local) {
        const bool recovers = kind == LinkStatusKind::RadioSilent || kind == LinkStatusKind::PortSuspended;
        return recovers ? StatusVerdict::ShowAndResync : StatusVerdict::KeepAndDisconnect;
    }
    return text.find(kServerLostMarker) != std::string_view::npos ? StatusVerdict::KeepAndDisconnect
                                                                  : StatusVerdict::Resync;
}

} // namespace tavirex
