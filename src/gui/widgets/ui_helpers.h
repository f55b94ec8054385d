#pragma once
// Small layout and text helpers the window bodies share: coloured labels in a given face and size, vertical
// space, items centred in a row, and a horizontal or vertical separator of the theme.

#include "gui/shell/fonts/font_registry.h"
#include "gui/theme/colour.h"

#include <imgui.h>
#include <string_view>

namespace tavirex {

struct TextStyle {
    shell::FontRole role = shell::FontRole::Proportional;
    float size = shell::kDefaultFontSize;
    Rgba8 colour;
};

// The size `text` takes in `style`.
ImVec2 text_size(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text);

// A label at the cursor.
void label(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text);

// `height` points of space below the previous item.
void add_space(float height);

// Moves the cursor so an item `item_height` tall sits centred in a row starting at `row_top`.
void centre_in_row(float row_top, float row_height, float item_height);

// A line of the theme's frame colour across `width`, in a strip `spacing` tall.
void horizontal_separator(float width, float spacing = 6);

// A short upright line of the theme's frame colour, `height` tall, as an item of the current row.
void vertical_separator(float height);

// Puts the next item `width` wide at the centre of the `available` width that starts at `left`.
void centre_next_item(float left, float available, float width);

} // namespace tavirex
