#pragma once
// A meter bar: a caption row (caption at the left, readout at the right edge) over a 14-point bar of 60
// segments, in the caller's column. It only draws.

#include "gui/shell/fonts/font_registry.h"
#include "gui/theme/colour.h"
#include "gui/widgets/meter_readouts.h"

#include <string>
#include <string_view>

namespace tavirex {

struct MeterBar {
    std::string_view caption; // already translated where it is translated
    float share = 0;          // how much of the bar is lit, 0 to 1
    Rgba8 readout_colour;
    std::string readout; // the reading as text
};

// The caption row and the bar, `width` wide from the cursor.
void meter_bar(const shell::FontRegistry& fonts, const MeterBar& meter, float width);

// The caption row alone.
void meter_caption(const shell::FontRegistry& fonts, const MeterBar& meter, float width);

} // namespace tavirex
