/*
 * Lays out and paints a meter whose share and readout text the caller has already worked out.
 * meter_bar groups the caption row, a small space and the bar, so the toolkit treats them as one
 * item. The bar's place is reserved first and then painted by paint_bar, which takes the number,
 * place and colour of the segments from the meter_scale functions.
 */
#include "gui/widgets/meter_bars.h"

#include "gui/widgets/im_colour.h"
#include "gui/widgets/meter_scale.h"
#include "gui/widgets/ui_helpers.h"

#include <algorithm>
#include <imgui.h>

namespace tavirex {
namespace {

using shell::FontRole;

void paint_bar(const RectF& bar, float share) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 min(bar.x0, bar.y0);
    const ImVec2 max(bar.x1, bar.y1);
    draw.AddRectFilled(min, max, im_colour(kMeterBarBackground), kMeterBarRounding);
    draw.AddRect(min, max, im_colour(kMeterBarOutline), kMeterBarRounding, 0, 1.0f);
    // Every segment is drawn, the unlit ones in a dark shade of their zone. A share of 0.5 lights
    // 30 of the 60, indexes 0 to 29.
    const int lit = lit_segment_count(share);
    for (int i = 0; i < kMeterSegmentCount; ++i) {
        const RectF s = segment_rect(bar, i);
        if (s.x1 <= s.x0) continue; // a bar too narrow for its segments shows only its frame
        draw.AddRectFilled(ImVec2(s.x0, s.y0), ImVec2(s.x1, s.y1), im_colour(segment_colour(i, i < lit)),
                           kMeterSegmentRounding);
    }
}

} // namespace

void meter_caption(const shell::FontRegistry& fonts, const MeterBar& meter, float width) {
    const TextStyle caption_style{FontRole::Strong, kMeterTextSize, kMeterCaptionColour};
    const TextStyle readout_style{FontRole::Strong, kMeterTextSize, meter.readout_colour};
    const std::string& readout = meter.readout;
    // Taken before anything is drawn, since both texts are placed from the row's corner and the
    // cursor moves with the first one.
    const float left = ImGui::GetCursorScreenPos().x;
    const float top = ImGui::GetCursorScreenPos().y;
    const ImVec2 caption_size = text_size(fonts, caption_style, meter.caption);
    const ImVec2 readout_size = text_size(fonts, readout_style, readout);
    const float row_height = std::max(caption_size.y, readout_size.y);

    centre_in_row(top, row_height, caption_size.y);
    label(fonts, caption_style, meter.caption);
    ImGui::SameLine(0, 0);
    // Ends at the row's right edge, never over the caption.
    const float readout_left = std::max(left + caption_size.x, left + width - readout_size.x);
    // In a width of 200, a readout 40 wide starts at 160. In a width of 80 with a caption of 50 it
    // starts at 50 and runs 10 past the right edge.
    ImGui::SetCursorScreenPos(ImVec2(readout_left, top + (row_height - readout_size.y) / 2));
    label(fonts, readout_style, readout);
}

void meter_bar(const shell::FontRegistry& fonts, const MeterBar& meter, float width) {
    ImGui::BeginGroup();
    const float left = ImGui::GetCursorScreenPos().x;
    meter_caption(fonts, meter, width);
    add_space(2);
    // Returns to the column's left edge, so the bar lines up with the caption wherever the readout
    // ended.
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float bar_width = std::max(width, 1.0f);
    ImGui::Dummy(ImVec2(bar_width, kMeterBarHeight)); // shows the reading; takes no click or drag
    paint_bar(RectF{at.x, at.y, at.x + bar_width, at.y + kMeterBarHeight}, meter.share);
    ImGui::EndGroup();
}

} // namespace tavirex
