#pragma once
// Window-manager hints SDL has no call for, set through Xlib on an SDL window.

struct SDL_Window;

namespace tavirex::shell {

// Asks the window manager for a frame without a minimise button and a window it does not offer to minimise
// (through _MOTIF_WM_HINTS, and a toolbar window type for those that read only the type); the other
// functions and decorations stay. Set it before the window is mapped.
// Returns false when the window is not an X11 one.
bool x11_remove_minimize(SDL_Window* window);

// Gives the window an empty input region: the pointer's moves and clicks go to the window beneath, as if it
// were not there (a tooltip lying where the operator is heading). Returns false when the window is not an
// X11 one or the display lacks the shape extension.
bool x11_pass_pointer_through(SDL_Window* window);

} // namespace tavirex::shell
