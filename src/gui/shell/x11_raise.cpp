// Kept apart: the X11 headers define macros (Status, Bool, None) that clash with ordinary names.
#include "gui/shell/x11_raise.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <optional>

namespace tavirex::shell {

namespace {

std::optional<SDL_SysWMinfo> x11_info(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return info;
}

} // namespace

bool x11_raise_window(SDL_Window* window) {
    const auto info = x11_info(window);
    if (!info) return false;
    XRaiseWindow(info->info.x11.display, info->info.x11.window);
    XFlush(info->info.x11.display);
    return true;
}

bool x11_restore_window(SDL_Window* window) {
    const auto info = x11_info(window);
    if (!info) return false;
    // Mapping an iconic window is the ICCCM's request to show it again; the window's own map event comes
    // through the event loop when the window manager grants it.
    XMapRaised(info->info.x11.display, info->info.x11.window);
    XFlush(info->info.x11.display);
    return true;
}

} // namespace tavirex::shell
