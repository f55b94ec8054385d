#pragma once
// A borderless ImGui window covering part of the current native window: the frame a body draws its content in
// (a top bar, a central area). Open it, draw, and let the scope close it.

#include "gui/shell/geometry.h"

#include <cstdint>
#include <optional>

namespace tavirex::shell {

struct PanelFrame {
    // Opaque background; absent: the style's window background.
    std::optional<std::uint32_t> fill_rgb; // 0xRRGGBB
    float padding = 8.0f;
};

class Panel {
  public:
    // `area` in the window's own coordinates (0, 0 is the client area's top-left corner).
    Panel(const char* id, Rect area, const PanelFrame& frame = {});
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
};

// The whole client area of the current native window.
Rect whole_window();

} // namespace tavirex::shell
