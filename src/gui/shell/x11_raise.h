#pragma once
// Raising a window on X11 without asking the window manager to give it the keyboard.

struct SDL_Window;

namespace tavirex::shell {

// Returns false when the window is not an X11 one (the caller then raises it the ordinary way).
bool x11_raise_window(SDL_Window* window);

} // namespace tavirex::shell
