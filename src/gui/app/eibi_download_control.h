#pragma once
// The EiBi tab's download: starting the download thread, and each frame taking the texts it sent until it
// has ended. One download at a time: the state holds the receiving end while one runs.

#include "database/eibi_download.h"
#include "gui/app/app_state.h"
#include "platform/repaint.h"
#include "platform/result.h"

#include <memory>

namespace tavirex {

// Whether a download runs (the tab then shows its spinner instead of the button).
bool eibi_download_running(const AppState& state);

// Starts the download on a detached thread with a 2 MiB stack, its status channel's receiving end kept in
// the state. Nothing happens while one runs; a thread that cannot start is reported in the status text.
void start_eibi_download(AppState& state, std::shared_ptr<RepaintHandle> repaint,
                         EibiDownloadSettings settings = default_eibi_download_settings());

// Takes the texts waiting, without blocking; the latest becomes `eibi_status_text`. Once the thread has
// ended, drops the receiving end and reads both EiBi lists again, so a new schedule shows at once.
void take_eibi_status(AppState& state);

} // namespace tavirex
