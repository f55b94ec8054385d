#pragma once
// Commands a window body (or the program) sends to a native window. They are queued and applied by the shell
// between frames, in the order they were given.

#include "gui/shell/geometry.h"

#include <string_view>

namespace tavirex::shell {

class WindowCommands {
  public:
    virtual ~WindowCommands() = default;
    // Raise the window and give it the keyboard.
    virtual void focus() = 0;
    virtual void minimize() = 0;
    // Un-minimise the window (the request is sent; the window manager shows it when it will).
    virtual void restore() = 0;
    // Move the window so that its outer top-left corner (frame included) lands on `outer_top_left`.
    virtual void set_outer_position(Vec2 outer_top_left) = 0;
    // Resize the client area.
    virtual void set_inner_size(Vec2 size) = 0;
    virtual void set_title(std::string_view title) = 0;
    // The window system keeps the client area at least this large; {0, 0} lifts the limit.
    virtual void set_min_inner_size(Vec2 size) = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    virtual void set_resizable(bool resizable) = 0;
};

} // namespace tavirex::shell
