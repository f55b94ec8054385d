#pragma once
// The EiBi tab's download row: the download button while none runs, a spinner while one does, and under it
// the download's latest text, which stays until the next download.

#include "gui/app/app_state.h"
#include "platform/repaint.h"

#include <memory>

namespace tavirex {

// Takes the texts the download sent since the last frame, then draws the row; a click on the button starts
// a download whose texts ask `repaint` for frames.
void show_eibi_download_row(AppState& state, const std::shared_ptr<RepaintHandle>& repaint);

} // namespace tavirex
