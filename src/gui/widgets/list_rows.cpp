/*
 * Handles a list row in two stages. reserve_list_row comes first: it takes the space and records
 * the rectangle, hover and click in a ListRow, which the other functions paint over without moving
 * the cursor. They draw in call order, so a row's fill has to be painted before its texts or it
 * would cover them.
 */
#include "gui/widgets/list_rows.h"

#include "gui/shell/fonts/glyph_demand.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"

#include <algorithm>
#include <cfloat>

namespace tavirex {
namespace {

constexpr float kTextGap = 6;
constexpr float kTextInset = 6;

} // namespace

ListRow reserve_list_row(int id, float width, float height) {
    ListRow row;
    row.min = ImGui::GetCursorScreenPos();
    ImGui::PushID(id);
    // The toolkit refuses a zero size. Only the width is raised to 1, so the caller must pass a
    // height other than zero.
    row.clicked = ImGui::InvisibleButton("##list_row", ImVec2(std::max(width, 1.0f), height));
    ImGui::PopID();
    row.hovered = ImGui::IsItemHovered();
    row.max = ImGui::GetItemRectMax();
    return row;
}

void hover_highlight(const ListRow& row, Rgba8 fill) {
    if (!row.hovered) return;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    paint_row(row, fill);
}

void paint_row(const ListRow& row, Rgba8 fill, std::optional<Rgba8> border) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(row.min, row.max, im_colour(fill), kListRowRounding);
    if (border) painter->AddRect(row.min, row.max, im_colour(*border), kListRowRounding, 0, 1.0f);
}

void lit_or_hover(const ListRow& row, bool lit, const LitRowLook& look, Rgba8 hover_fill) {
    if (lit)
        paint_row(row, look.fill, look.border);
    else
        hover_highlight(row, hover_fill);
}

void row_texts(const shell::FontRegistry& fonts, const ListRow& row, std::initializer_list<RowText> texts) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // Cuts off texts longer than the row. The `true` intersects this with the clip already in
    // force, so a row scrolled half out of view doesn't paint outside its list.
    painter->PushClipRect(row.min, row.max, true);
    float x = row.min.x + kTextInset;
    for (const RowText& item : texts) {
        ImFont* font = fonts.get(item.style.role, item.style.size);
        const char* end = item.text.data() + item.text.size();
        shell::note_drawn_text(item.text);
        const ImVec2 size = font->CalcTextSizeA(item.style.size, FLT_MAX, 0.0f, item.text.data(), end);
        const float y = row.min.y + (row.max.y - row.min.y - size.y) / 2;
        painter->AddText(font, item.style.size, ImVec2(x, y), label_im_colour(item.style.colour),
                         item.text.data(), end);
        // With a first text 40 wide, the second starts 6 + 40 + 6 = 52 from the row's left edge.
        // An empty text still adds its gap.
        x += size.x + kTextGap;
    }
    painter->PopClipRect();
}

} // namespace tavirex
