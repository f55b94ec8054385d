#pragma once
// The drawing routines of the VFO window's body, shared by the files that draw them. Each takes the column it
// may use: its left edge and its width in screen points.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/ui_helpers.h"

#include <array>

namespace tavirex {

struct VfoUi {
    AppState& state;
    const shell::FontRegistry& fonts;
};

// Which VFO rows asked for their VFO to become the active one in this frame (A, B).
using VfoActivation = std::array<bool, 2>;

inline constexpr float kVfoColumnMaxWidth = 400;

void vfo_a_row(VfoUi& ui, float left, float width, VfoActivation& activation);
void vfo_b_row(VfoUi& ui, float left, float width, VfoActivation& activation);
void frequency_display(VfoUi& ui, float left, float width);
void tuning_knob(VfoUi& ui, float left, float width);
void vfo_operation_buttons(VfoUi& ui, float left, float width);
void ssb_cw_mode_buttons(VfoUi& ui, float left, float width);
void am_fm_data_mode_buttons(VfoUi& ui, float left, float width);
void rx_tx_status_row(VfoUi& ui, float left, float width);

// Moves the cursor to the left edge of the column, on its current line.
void start_row(float left);

// A label centred in the column.
void centred_label(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text,
                   float left, float width);

// The hardware buttons' 11-point face.
ImFont* button_font(const shell::FontRegistry& fonts);

} // namespace tavirex
