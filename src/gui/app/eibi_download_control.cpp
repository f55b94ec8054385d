/*
 * Runs the schedule download on its own thread, whose status texts reach the window through a
 * channel. The receiving end held in the state doubles as the running flag: start_eibi_download
 * sets it once the thread is up, and take_eibi_status clears it when the channel closes.
 */
#include "gui/app/eibi_download_control.h"

#include "gui/app/tuning.h"
#include "gui/app/window_registry.h"
#include "platform/thread.h"

namespace tavirex {

bool eibi_download_running(const AppState& state) {
    return state.link.eibi_status_receiver.has_value();
}

void start_eibi_download(AppState& state, std::shared_ptr<RepaintHandle> repaint,
                         EibiDownloadSettings settings) {
    if (eibi_download_running(state)) return;
    Channel<std::string> channel = make_channel<std::string>();
    if (settings.repaint_window.empty())
        settings.repaint_window = std::string(window_row(Window::Bands).name);
    const Status started = start_detached_thread("eibi-download", [sender = std::move(channel.sender),
                                                                   repaint = std::move(repaint),
                                                                   settings = std::move(settings)]() mutable {
        download_eibi_schedule(std::move(sender), std::move(repaint), std::move(settings));
    });
    if (!started) {
        state.ui.eibi_status_text = started.error();
        return;
    }
    // Kept only after a successful start: a failed one leaves the flag unset, so the operator can
    // try again.
    state.link.eibi_status_receiver.emplace(std::move(channel.receiver));
}

void take_eibi_status(AppState& state) {
    if (!state.link.eibi_status_receiver) return;
    while (true) {
        Received<std::string> received = state.link.eibi_status_receiver->try_recv();
        // Nothing is waiting but the channel is still open, so the receiving end stays for the
        // next frame.
        if (received.status == RecvStatus::Empty) return;
        if (received.status == RecvStatus::Closed) break;
        state.ui.eibi_status_text = std::move(*received.value);
    }
    state.link.eibi_status_receiver.reset();
    refresh_eibi_lists(state);
}

} // namespace tavirex
