#pragma once
// The lit/unlit bevelled push button used for every radio switch, painted by hand in the theme's active
// (lit) or inactive (unlit) colours.

#include <string_view>

struct ImFont;

namespace tavirex {

// Takes exactly width × height at the cursor; returns true when clicked (or activated from the keyboard) in
// this frame. The label is also the widget's identity within the window. `font` is the proportional face for
// the 11-point label (the current font when null).
bool hardware_button(std::string_view label, bool lit, float width, float height, ImFont* font = nullptr);

} // namespace tavirex
