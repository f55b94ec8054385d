#pragma once
// Window-manager hints SDL has no call for, set through Xlib on an SDL window.

struct SDL_Window;

namespace tavirex::shell {

// Asks the window manager (through _MOTIF_WM_HINTS) for a frame without a minimise button and a window it
// does not offer to minimise; the other functions and decorations stay. Set it before the window is mapped.
// Returns false when the window is not an X11 one.
bool x11_remove_minimize(SDL_Window* window);

} // namespace tavirex::shell
