// Kept apart: the X11 headers define macros (Status, Bool, None) that clash with ordinary names.
#include "gui/shell/x11_raise.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tavirex::shell {

namespace {

// Sends `request` for the window's X11 side, without waiting for an answer; false when it has none.
bool send_request(SDL_Window* window, int (*request)(Display*, Window)) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    request(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
    return true;
}

} // namespace

bool x11_raise_window(SDL_Window* window) {
    return send_request(window, XRaiseWindow);
}

bool x11_restore_window(SDL_Window* window) {
    // Mapping an iconic window is the ICCCM's request to show it again; the window's own map event comes
    // through the event loop when the window manager grants it.
    return send_request(window, XMapRaised);
}

} // namespace tavirex::shell
