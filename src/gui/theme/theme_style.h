#pragma once
// Applies a theme to the toolkit's style: a whole replacement, every frame, so a change of theme shows in
// every window at once.

#include <cstddef>
#include <imgui.h>

namespace tavirex {

// A fresh style with the toolkit's defaults and the theme's colours and sizes; an unknown index gives Dark.
ImGuiStyle make_theme_style(std::size_t theme_index);

// Replaces `style` with the theme's and makes the theme the one painted widgets read their colours from.
void apply_theme(ImGuiStyle& style, std::size_t theme_index);

} // namespace tavirex
