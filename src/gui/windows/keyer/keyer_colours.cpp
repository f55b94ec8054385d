/*
 * Picks the keyer window's colours from two fixed tables, one for the light theme and one for
 * every other.
 */
#include "gui/windows/keyer/keyer_colours.h"

namespace tavirex {

KeyerColours keyer_colours(Theme theme) {
    // The values follow the field order of `KeyerColours`; as all are Rgba8, a swapped pair would
    // still compile.
    if (theme == Theme::Light)
        return {{70, 70, 75, 255},  {13, 71, 161, 255},   {0, 150, 60, 255},  {255, 255, 255, 255},
                {30, 30, 35, 255},  {100, 100, 105, 255}, {183, 28, 28, 255}, {46, 125, 50, 255},
                {255, 152, 0, 255}, {0, 150, 60, 255},    {220, 100, 0, 255}};
    return {{220, 220, 220, 255}, {100, 200, 255, 255}, {0, 230, 118, 255}, {0, 0, 0, 255},
            {255, 255, 255, 255}, {160, 160, 160, 255}, {239, 83, 80, 255}, {102, 187, 106, 255},
            {255, 152, 0, 255},   {0, 230, 118, 255},   {255, 152, 0, 255}};
}

Rgba8 keyer_slot_colour(const KeyerColours& colours, std::size_t index, std::size_t current, bool running) {
    // `running` matters for the current row only.
    if (index != current) return colours.other_slot;
    return running ? colours.running_slot : colours.current_slot;
}

} // namespace tavirex
