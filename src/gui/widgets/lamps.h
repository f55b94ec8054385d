#pragma once
// The painted lamps of the main bar and the VFO rows.

namespace tavirex {

struct LampLook;

// Paints `look` in a square of its size at the cursor, without interaction.
void draw_lamp(const LampLook& look);

// The main bar's 14-point lamp: green when the radio answers, red otherwise.
void draw_status_lamp(bool on);

// A VFO row's 12-point lamp: green when that VFO is active.
void draw_small_lamp(bool on);

} // namespace tavirex
