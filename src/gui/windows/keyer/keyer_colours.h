#pragma once
// The keyer window's colours under each theme: the light theme has its own, the three dark ones share theirs.

#include "gui/app/settings/theme.h"
#include "gui/theme/colour.h"

namespace tavirex {

struct KeyerColours {
    Rgba8 text;           // the slot list's heading
    Rgba8 accent;         // the editor's title
    Rgba8 running_slot;   // the current slot while the loop runs
    Rgba8 current_slot;   // the current slot while the loop is stopped
    Rgba8 other_slot;     // every other slot
    Rgba8 stopped_status; // "loop stopped", in italics
    Rgba8 transmit_label; // the transmit phase's label
    Rgba8 wait_label;     // the wait phase's label
    Rgba8 error_line;     // the last problem
    Rgba8 routing_radio;  // a routing status that names the radio's codec
    Rgba8 routing_other;  // any other routing status
};

KeyerColours keyer_colours(Theme theme);

// The colour of slot row `index`.
Rgba8 keyer_slot_colour(const KeyerColours& colours, std::size_t index, std::size_t current, bool running);

} // namespace tavirex
