/*
 * Draws one frame of the VFO window and then applies that frame's wheel and key input to the
 * tuning. The state and fonts travel down in a VfoUi to the row routines, which place themselves
 * at the ImGui cursor inside the left edge and width they are given. The two VFO rows share a
 * VfoActivation, and the panel acts on it only after the card is closed. Input is handled after
 * drawing, once the panel has stored whether the card is hovered.
 */
#include "gui/windows/vfo/vfo_window.h"

#include "gui/app/language/language_config.h"
#include "gui/app/link_doubt.h"
#include "gui/app/vfo_actions.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/window_keys.h"
#include "gui/windows/vfo/vfo_parts.h"

#include <algorithm>

namespace tavirex {
namespace {

using shell::FontRole;

void vfo_controls(VfoUi& ui, float left, float width, VfoActivation& activation) {
    const LanguageConfig& language = ui.state.language_config;
    centred_label(ui.fonts, TextStyle{FontRole::Strong, shell::kDefaultFontSize, Rgba8{220, 220, 220, 255}},
                  tr(language, std::string_view("lbl_double_vfo_status")), left, width);
    add_space(5);
    vfo_a_row(ui, left, width, activation);
    add_space(4);
    vfo_b_row(ui, left, width, activation);
    add_space(8);
    frequency_display(ui, left, width);
    add_space(12);
    tuning_knob(ui, left, width);
    add_space(10);
    // horizontal_separator takes a width but no left edge, so the cursor has to be put at the
    // column's edge first.
    start_row(left);
    horizontal_separator(width);
    vfo_operation_buttons(ui, left, width);
    add_space(8);
    start_row(left);
    horizontal_separator(width);
    centred_label(ui.fonts, TextStyle{FontRole::Strong, shell::kDefaultFontSize, Rgba8{100, 200, 255, 255}},
                  tr(language, std::string_view("lbl_mode_data")), left, width);
    add_space(6);
    ssb_cw_mode_buttons(ui, left, width);
    add_space(6);
    am_fm_data_mode_buttons(ui, left, width);
}

void vfo_panel(VfoUi& ui, float measured_width) {
    // The column is capped at 400 points and centred: a measured width of 600 gives a column of
    // 400 shifted right by (600 - 400) / 2 = 100, while 300 gives a column of 300 with no shift.
    const float column = std::min(measured_width, kVfoColumnMaxWidth);
    const float left = ImGui::GetCursorScreenPos().x + std::max(0.0f, (measured_width - column) / 2);
    start_row(left);
    VfoActivation activation{};
    CardFrame card(operating_card_look(), column);
    // Greyed while nothing tuned can reach the radio; the status row stays live (a release always goes).
    const bool refused = tuning_refused(ui.state);
    if (refused) ImGui::BeginDisabled();
    vfo_controls(ui, card.content_left(), card.content_width(), activation);
    // BeginDisabled and EndDisabled must pair up, so both test the value taken before the controls
    // ran; asking tuning_refused again here could give another answer.
    if (refused) ImGui::EndDisabled();
    // Ending the card also yields its hover result, so this follows the last control and precedes
    // the status row, which lies outside the card and takes the whole column.
    ui.state.ui.vfo_area_hovered = card.end().hovered;
    // Acted on once the panel is drawn, so both rows showed this frame's state; A first.
    for (std::uint8_t vfo = 0; vfo < activation.size(); ++vfo)
        if (activation[vfo]) activate_vfo(ui.state, vfo);
    add_space(10);
    rx_tx_status_row(ui, left, column);
}

void vfo_window_frame(VfoUi& ui) {
    vfo_panel(ui, ImGui::GetContentRegionAvail().x);
}

// The wheel and the arrow keys over the panel, and Space anywhere in the window.
void vfo_tuning_input(VfoUi& ui, shell::ViewportContext& ctx) {
    const shell::WindowInput& in = ctx.input();
    VfoFrameInput frame;
    frame.pointer_in_window = in.hovered;
    frame.window_focused = in.focused;
    frame.text_field_focused = in.text_input_active;
    frame.scroll_y = in.scroll_delta.y;
    frame.arrows = arrow_keys_of(in);
    frame.space = key_activity(in, shell::Key::Space);
    apply_vfo_frame_input(ui.state, ctx.repaint(), frame);
}

} // namespace

void start_row(float left) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
}

void centred_label(const shell::FontRegistry& fonts, const TextStyle& style, std::string_view text,
                   float left, float width) {
    // Measured with the same fonts and style that draw the text, or the centring would be off.
    centre_next_item(left, width, text_size(fonts, style, text).x);
    label(fonts, style, text);
}

ImFont* button_font(const shell::FontRegistry& fonts) {
    return fonts.get(FontRole::Proportional, kHardwareButtonLabelSize);
}

void show_vfo_viewport(AppState& state, shell::ViewportContext& ctx) {
    VfoUi ui{state, ctx.fonts()};
    vfo_window_frame(ui);
    vfo_tuning_input(ui, ctx);
}

} // namespace tavirex
