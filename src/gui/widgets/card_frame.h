#pragma once
// A framed area drawn behind its content: margins, rounded corners, a border and a fill, sized to what is
// drawn inside. The background is painted once the content is known, on a layer below it.

#include "gui/theme/colour.h"
#include "gui/widgets/label_colour.h"

#include <imgui.h>
#include <optional>

namespace tavirex {

struct CardLook {
    float margin_left = 0;
    float margin_right = 0;
    float margin_top = 0;
    float margin_bottom = 0;
    float rounding = 0;
    float border_width = 0;
    Rgba8 border;
    Rgba8 fill;
};

// The operating card of the VFO, metering and bands windows, in the current theme's frame colours.
CardLook operating_card_look();

struct CardResult {
    ImVec2 min;
    ImVec2 max;
    bool hovered = false; // the pointer is over the card and nothing holds it elsewhere
};

class CardFrame {
  public:
    // Opens a card `outer_width` wide with its top-left corner at the cursor; content follows.
    CardFrame(const CardLook& look, float outer_width);
    ~CardFrame();
    CardFrame(const CardFrame&) = delete;
    CardFrame& operator=(const CardFrame&) = delete;

    float content_left() const { return content_left_; }
    float content_width() const { return content_width_; }

    // Closes the card: paints its background, leaves the cursor below it and says where it is.
    CardResult end();

  private:
    CardLook look_;
    ImVec2 origin_;
    float outer_width_;
    float content_left_;
    float content_width_;
    ImDrawListSplitter splitter_;
    std::optional<ScopedBackdrop> backdrop_; // the labels inside are on the card's fill
    bool open_ = true;
};

} // namespace tavirex
