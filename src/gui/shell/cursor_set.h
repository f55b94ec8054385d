#pragma once
// The pointer shapes, set once per frame from the window under the pointer (SDL has one cursor for all
// windows, so letting each window set it would leave the last window's shape everywhere).

#include <SDL.h>
#include <array>

namespace tavirex::shell {

class CursorSet {
  public:
    CursorSet();
    ~CursorSet();
    CursorSet(const CursorSet&) = delete;
    CursorSet& operator=(const CursorSet&) = delete;

    // Shows the shape of an ImGuiMouseCursor value (None hides the pointer); does nothing when unchanged.
    void show(int imgui_cursor);

  private:
    static constexpr int kCount = 9;
    std::array<SDL_Cursor*, kCount> cursors_{};
    int current_ = -2;
};

} // namespace tavirex::shell
