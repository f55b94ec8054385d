#pragma once
// The toolkit's per-frame facts about one SDL window: its size, its pixel scale and the time step. Set by the
// shell in place of the SDL2 back end's NewFrame, which on top of these feeds the keyboard-focused window
// SDL's cached global pointer (stale under absolute pointers) and sets the mouse capture from each window's
// frame in turn. The pointer comes from the window's own events (pointer_tracker.h); SDL captures the
// pointer by itself while a button is held.

#include <SDL.h>
#include <cstdint>

struct ImGuiIO;

namespace tavirex::shell {

class SdlFrame {
  public:
    // Sets `io`'s display size, framebuffer scale and time step for a frame of `window` starting now.
    void start(SDL_Window* window, ImGuiIO& io);

    // The time step in seconds between two performance-counter readings; the first frame, and a counter
    // that did not move on (virtual machines), take a small step rather than none.
    static float step_seconds(std::uint64_t previous, std::uint64_t now, std::uint64_t frequency);

  private:
    std::uint64_t previous_ = 0;
};

} // namespace tavirex::shell
