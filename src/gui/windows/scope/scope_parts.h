#pragma once
// The pieces of the scope window's panel, shared by its source files.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

#include <optional>

namespace tavirex {

struct ScopeUi {
    AppState& state;
    shell::ViewportContext& ctx;
    float start_cursor = 0.5f;       // the cursor fraction stored by the previous frame, or the centre
    std::optional<float> new_cursor; // where the pointer is over an area in this frame
};

// The live trace over its grid, with the cursor line and text; clicks and the wheel over it tune.
void spectrum_area(ScopeUi& ui);

// The waterfall picture with its marks, when the texture exists; clicks and the wheel over it tune.
void waterfall_area(ScopeUi& ui);

// The waterfall colour settings: palette, noise threshold and contrast; a change recolours the picture.
void palette_row(AppState& state, const shell::FontRegistry& fonts);

} // namespace tavirex
