#pragma once
// The clickable rows of the bands window's lists: a rectangle reserved at the cursor, its highlight, and its
// texts laid from left to right, centred in its height.

#include "gui/shell/fonts/font_registry.h"
#include "gui/widgets/ui_helpers.h"

#include <cstddef>
#include <imgui.h>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tavirex {

inline constexpr float kListRowHeight = 24;
inline constexpr float kListRowRounding = 4;
// The frequency and name texts of a row, the same in every list.
inline constexpr Rgba8 kListFrequencyColour{240, 240, 240, 255};
inline constexpr Rgba8 kListNameColour{180, 180, 180, 255};
// The fill of a memory row near the current frequency, in every list of memories.
inline constexpr Rgba8 kLitMemoryFill{14, 50, 16, 40};

struct ListRow {
    ImVec2 min;
    ImVec2 max;
    bool hovered = false;
    bool clicked = false; // primary click this frame
};

// Reserves `width` × `height` at the cursor as a button of identity `id` (unique within the list).
ListRow reserve_list_row(int id, float width, float height = kListRowHeight);

// Pointing hand and the hover fill, when the pointer is over the row.
void hover_highlight(const ListRow& row, Rgba8 fill);

// A fill, and a border of one point when given, over the whole row.
void paint_row(const ListRow& row, Rgba8 fill, std::optional<Rgba8> border = std::nullopt);

// How a lit row (a memory near the frequency, a station on the air) is painted.
struct LitRowLook {
    Rgba8 fill;
    std::optional<Rgba8> border;
};

// A lit row is painted and keeps the pointer's shape; any other row has the hover highlight.
void lit_or_hover(const ListRow& row, bool lit, const LitRowLook& look, Rgba8 hover_fill);

struct RowText {
    TextStyle style;
    std::string_view text;
};

// Calls `draw_row(i)` only for the rows of [0, count) that fall in the window's visible part; the others keep
// their place without being laid out, so a list of a million rows costs what its visible rows cost. Every
// row must be as high as the first.
template <class DrawRow> void visible_rows(std::size_t count, DrawRow&& draw_row) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
            draw_row(static_cast<std::size_t>(i));
}

// The texts side by side from the row's left edge, each centred in the row's height.
void row_texts(const shell::FontRegistry& fonts, const ListRow& row, std::initializer_list<RowText> texts);

} // namespace tavirex
