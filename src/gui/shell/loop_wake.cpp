// Kept apart: the X11 headers define macros (Status, Bool, None) that clash with ordinary names.
#include "gui/shell/loop_wake.h"

#include "gui/shell/quit_signals.h"
#include "gui/shell/x11_display_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <poll.h>

namespace tavirex::shell {

LoopWake::LoopWake(std::uint32_t sdl_event) : sdl_event_(sdl_event) {}

void LoopWake::raise() const {
    if (watching()) {
        signal_->raise();
        return;
    }
    // SDL_PushEvent is safe from any thread, and wakes SDL_WaitEvent.
    SDL_Event event{};
    event.type = sdl_event_;
    SDL_PushEvent(&event);
}

bool LoopWake::watch_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    if (!signal_) {
        auto created = WakeSignal::create();
        if (!created) return false;
        signal_.emplace(std::move(*created));
    }
    display_.store(info.info.x11.display, std::memory_order_release);
    wake_on_quit_signal(signal_->descriptor());
    watch_for_display_hangup(ConnectionNumber(info.info.x11.display));
    return true;
}

void LoopWake::wait(std::optional<int> timeout_ms) {
    auto* display = static_cast<Display*>(display_.load(std::memory_order_acquire));
    if (display == nullptr) return;
    // Events SDL took in (or made itself) while the frame ran are handled before any sleep.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    // The server must have every request before the loop sleeps (a moved window, a changed cursor); reading a
    // reply may also have queued events in Xlib, where the connection no longer shows them as readable.
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {signal_->descriptor(), POLLIN, 0}};
    // A signal (a quit request) cuts the wait short: SDL's next pump turns it into its event.
    if (::poll(fds, 2, timeout_ms ? std::max(*timeout_ms, 0) : -1) > 0 && (fds[1].revents & POLLIN) != 0)
        signal_->clear();
}

} // namespace tavirex::shell
