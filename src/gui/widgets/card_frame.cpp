/*
 * Draws a card whose background is sized by content that is drawn first. The constructor splits
 * the draw list into two layers and opens a group on the upper one; end() measures that group,
 * paints the fill and border on the lower layer and merges them. Content belongs between the two,
 * in the same ImGui window.
 */
#include "gui/widgets/card_frame.h"

#include "gui/theme/theme_visuals.h"
#include "gui/widgets/im_colour.h"

#include <algorithm>

namespace tavirex {

CardLook operating_card_look() {
    const WidgetLook& frame = current_theme_visuals().noninteractive;
    return CardLook{12, 12, 12, 12, 8, frame.bg_stroke.width, frame.bg_stroke.colour, frame.bg_fill};
}

// Margins of 12 turn an outer width of 200 into 176 for the content; both widths are kept at 1 or
// more, however narrow the space.
CardFrame::CardFrame(const CardLook& look, float outer_width)
    : look_(look), origin_(ImGui::GetCursorScreenPos()), outer_width_(std::max(outer_width, 1.0f)),
      content_left_(origin_.x + look.margin_left),
      content_width_(std::max(1.0f, outer_width_ - look.margin_left - look.margin_right)) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    splitter_.Split(draw, 2);
    splitter_.SetCurrentChannel(draw, 1);
    ImGui::SetCursorScreenPos(ImVec2(content_left_, origin_.y + look.margin_top));
    ImGui::BeginGroup();
    // A fill that lets what is behind it through is no backdrop of its own.
    if (look.fill.a == 255) backdrop_.emplace(look.fill);
}

CardFrame::~CardFrame() {
    // end() clears open_, so a card closed by hand is not closed a second time here.
    if (open_) end();
}

CardResult CardFrame::end() {
    open_ = false;
    backdrop_.reset();
    ImGui::EndGroup();
    // The bottom never rises above the top margin, so with margins of 12 a card without content is
    // still 24 high.
    const float content_bottom = std::max(ImGui::GetItemRectMax().y, origin_.y + look_.margin_top);
    const ImVec2 max(origin_.x + outer_width_, content_bottom + look_.margin_bottom);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    splitter_.SetCurrentChannel(draw, 0);
    draw->AddRectFilled(origin_, max, im_colour(look_.fill), look_.rounding);
    if (look_.border_width > 0)
        draw->AddRect(origin_, max, im_colour(look_.border), look_.rounding, 0, look_.border_width);
    splitter_.Merge(draw);

    // The dummy spans the whole card, so the layout goes on below its bottom margin and not just
    // below the content.
    ImGui::SetCursorScreenPos(origin_);
    ImGui::Dummy(ImVec2(max.x - origin_.x, max.y - origin_.y));
    // The false skips clipping to the current clip rectangle; the window test before it rules out
    // a pointer over another window.
    const bool hovered = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(origin_, max, false);
    return CardResult{origin_, max, hovered};
}

} // namespace tavirex
