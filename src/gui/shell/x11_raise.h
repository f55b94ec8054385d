#pragma once
// Window-manager requests on X11 that never wait for the window manager's answer.

struct SDL_Window;

namespace tavirex::shell {

// Raises a window without asking the window manager to give it the keyboard. Returns false when the window
// is not an X11 one (the caller then raises it the ordinary way).
bool x11_raise_window(SDL_Window* window);

// Asks for a minimised or hidden window to be shown again. SDL's own restore waits for the window to be
// mapped, which a window manager keeping it hidden (the desktop shown) never does: the program's every frame
// would stop with it. Returns false when the window is not an X11 one.
bool x11_restore_window(SDL_Window* window);

} // namespace tavirex::shell
