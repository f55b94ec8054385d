/*
 * Text and layout helpers drawn straight through ImGui. Text is measured with the same role and
 * size that label pushes, so a caller can measure first and place the item after. Spacing and
 * separators take up room with Dummy items, while the centring helpers only move the cursor and so
 * belong right before the item they place.
 */
#include "gui/widgets/ui_helpers.h"

#include "gui/shell/fonts/glyph_demand.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"

#include <algorithm>
#include <cfloat>

namespace tavirex {

ImVec2 text_size(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text) {
    // No width limit and a wrap width of zero: the text is measured unwrapped.
    return fonts.get(style.role, style.size)
        ->CalcTextSizeA(style.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

void label(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text) {
    const shell::ScopedFont font(fonts, style.role, style.size);
    shell::note_drawn_text(text);
    ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(style.colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

// With an item spacing of 8, a height of 20 makes a 12-point dummy and a height of 5 an empty one.
void add_space(float height) {
    // The toolkit already leaves its item spacing after the previous item.
    ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, height - ImGui::GetStyle().ItemSpacing.y)));
}

// A row of 30 and an item of 18 put it 6 below row_top; an item taller than the row starts at
// row_top.
void centre_in_row(float row_top, float row_height, float item_height) {
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, row_top + std::max(0.0f, (row_height - item_height) / 2)));
}

void horizontal_separator(float width, float spacing) {
    // Read before the Dummy, which moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), spacing));
    const Stroke& stroke = current_theme_visuals().noninteractive.bg_stroke;
    const float y = at.y + spacing / 2;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y), im_colour(stroke.colour),
                                        stroke.width);
}

void vertical_separator(float height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(1.0f, height));
    const Stroke& stroke = current_theme_visuals().noninteractive.bg_stroke;
    // Half a point in puts the line at the middle of the 1-point item.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x + 0.5f, at.y), ImVec2(at.x + 0.5f, at.y + height),
                                        im_colour(stroke.colour), stroke.width);
}

void centre_next_item(float left, float available, float width) {
    ImGui::SetCursorScreenPos(
        ImVec2(left + std::max(0.0f, (available - width) / 2), ImGui::GetCursorScreenPos().y));
}

} // namespace tavirex
