#include "gui/app/link_status.h"

namespace tavirex {

StatusVerdict judge_status_text(ConnectionMode mode, std::string_view text) {
    if (mode == ConnectionMode::Local) return StatusVerdict::KeepAndDisconnect;
    return text.find(kServerLostMarker) != std::string_view::npos ? StatusVerdict::KeepAndDisconnect
                                                                  : StatusVerdict::Resync;
}

} // namespace tavirex
