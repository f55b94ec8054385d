#pragma once
// Commands to a native window by its name, applied by the window shell between frames. The state logic
// (the layout reset) uses them without knowing the toolkit.

#include <string_view>

namespace tavirex {

class WindowCommands {
  public:
    virtual ~WindowCommands() = default;
    virtual void set_outer_position(std::string_view window_name, float x, float y) = 0;
    virtual void set_inner_size(std::string_view window_name, float width, float height) = 0;
};

} // namespace tavirex
