// The VFO window's rows and buttons: the A and B rows with their activation, the VFO operations, the mode
// buttons and the transmit status row.
#include "comm/radio_mode.h"
#include "gui/app/frequency_format.h"
#include "gui/app/language/language_config.h"
#include "gui/app/link_doubt.h"
#include "gui/app/vfo_actions.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/lamp_looks.h"
#include "gui/widgets/lamps.h"
#include "gui/widgets/seen_press.h"
#include "gui/windows/vfo/vfo_parts.h"

#include <array>
#include <fmt/format.h>

namespace tavirex {

namespace {

using shell::FontRole;

// All that differs between the two rows. `vfo` is also the index into the activation flags and the
// row's ImGui ID, so it must stay 0 or 1.
struct VfoRowValues {
    std::uint8_t vfo; // 0 = A, 1 = B
    std::string_view name_key;
    std::uint64_t frequency;
    RadioMode mode;
    std::uint8_t filter;
};

// The sizes are the same in both cases; a change of the active VFO alters only the two colours.
CardLook row_look(bool active) {
    return CardLook{8,
                    8,
                    6,
                    6,
                    4,
                    1,
                    active ? Rgba8{0, 230, 118, 255} : Rgba8{45, 45, 50, 255},
                    active ? Rgba8{33, 33, 38, 255} : Rgba8{18, 18, 22, 255}};
}

// The item after the previous one in the row, centred in it.
void next_in_row(float spacing, float row_top, float row_height, float item_height) {
    ImGui::SameLine(0, spacing);
    centre_in_row(row_top, row_height, item_height);
}

// Fills the right end of a row: plain text for the active VFO, a button for the other, so the
// active one cannot be activated again. `activate` is only ever set to true here, so the caller
// must hand it in as false.
void vfo_activate_cell(VfoUi& ui, bool active, bool& activate, float right, float row_top, float row_height) {
    const std::string_view active_text = tr(ui.state.language_config, std::string_view("lbl_active"));
    const TextStyle active_style{FontRole::Strong, 10, Rgba8{0, 255, 0, 255}};
    if (active) {
        const ImVec2 size = text_size(ui.fonts, active_style, active_text);
        ImGui::SameLine();
        // The text is lower than the row and is centred by hand; the button further down is as
        // high as the row and starts at its top.
        ImGui::SetCursorScreenPos(ImVec2(right - size.x, row_top + (row_height - size.y) / 2));
        label(ui.fonts, active_style, active_text);
        return;
    }
    const char* button_text = tr(ui.state.language_config, "btn_activate");
    // The button's width must be known before it is drawn, to align its right edge. ImGui makes a
    // button as wide as its text plus the padding on both sides: text 50 and padding 4 give 58, so
    // with `right` at 400 it starts at 342.
    const float width = ImGui::CalcTextSize(button_text).x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(right - width, row_top));
    // The press is only recorded; the radio state stays the same while the rows are being drawn.
    if (ImGui::Button(button_text)) activate = true;
}

void vfo_row(VfoUi& ui, float left, float width, const VfoRowValues& row, VfoActivation& activation) {
    // Any value other than 0 counts as B, so exactly one of the two rows is active even if
    // active_vfo holds, say, 2.
    const bool active = (ui.state.radio.active_vfo != 0 ? 1 : 0) == row.vfo;
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    CardFrame frame(row_look(active), width);
    const float top = ImGui::GetCursorScreenPos().y;
    const float height = ImGui::GetFrameHeight(); // the activation button sets the row's height

    // The lamp opens the row and needs no SameLine; the items after it go through next_in_row,
    // which continues the line and centres each by its own text height.
    centre_in_row(top, height, small_lamp_look(active).size);
    draw_small_lamp(active);

    const TextStyle name_style{FontRole::Strong, 12,
                               active ? Rgba8{255, 255, 255, 255} : Rgba8{160, 160, 160, 255}};
    const std::string_view name = tr(ui.state.language_config, row.name_key);
    next_in_row(2, top, height, text_size(ui.fonts, name_style, name).y);
    label(ui.fonts, name_style, name);

    const TextStyle frequency_style{FontRole::MonospaceStrong, 13, Rgba8{255, 255, 255, 255}};
    const std::string frequency = fmt::format("{} MHz", format_frequency(row.frequency));
    next_in_row(6, top, height, text_size(ui.fonts, frequency_style, frequency).y);
    label(ui.fonts, frequency_style, frequency);

    const TextStyle mode_style{FontRole::Proportional, 10, Rgba8{160, 160, 160, 255}};
    // The filter is a uint8_t, which fmt prints as a number, so 2 reads as FIL2.
    const std::string mode = fmt::format("[{} / FIL{}]", radio_mode_settings_text(row.mode), row.filter);
    next_in_row(ImGui::GetStyle().ItemSpacing.x, top, height, text_size(ui.fonts, mode_style, mode).y);
    label(ui.fonts, mode_style, mode);

    // Both rows can show a button with the same text, and ImGui derives a button's identity from
    // that text; the row's number keeps them apart.
    ImGui::PushID(row.vfo);
    vfo_activate_cell(ui, active, activation[row.vfo], frame.content_left() + frame.content_width(), top,
                      height);
    ImGui::PopID();
    frame.end();
}

} // namespace

// The row's name comes from the driven model's table, while its values come from slot 0. The
// leading 0 must match the slot, or the lamp and the activation would belong to the other VFO.
void vfo_a_row(VfoUi& ui, float left, float width, VfoActivation& activation) {
    const AppState& s = ui.state;
    vfo_row(ui, left, width,
            {0, radio_model_info(driven_model(s)).vfo.first_label_key, s.radio.vfos[0].hz,
             s.radio.vfos[0].mode, s.radio.vfos[0].filter},
            activation);
}

void vfo_b_row(VfoUi& ui, float left, float width, VfoActivation& activation) {
    const AppState& s = ui.state;
    vfo_row(ui, left, width,
            {1, radio_model_info(driven_model(s)).vfo.second_label_key, s.radio.vfos[1].hz,
             s.radio.vfos[1].mode, s.radio.vfos[1].filter},
            activation);
}

namespace {

constexpr float kRowSpacing = 6;
constexpr float kModeButtonGap = 4; // added to the row's spacing between mode buttons

struct ModeButton {
    std::string_view label;
    RadioMode mode;
};

constexpr std::array<ModeButton, 3> kSsbCwModes{
    {{"LSB", RadioMode::Lsb}, {"USB", RadioMode::Usb}, {"CW", RadioMode::Cw}}};
constexpr std::array<ModeButton, 2> kAmFmModes{{{"AM", RadioMode::Am}, {"FM", RadioMode::Fm}}};

// The 12 is the two gaps of kRowSpacing between three operation buttons: a width of 312 gives 100
// each, and 3 * 100 + 2 * 6 is 312 again.
float third(float width) {
    return (width - 12) / 3;
}

// The light follows the mode in the state and not the last click, so a mode changed elsewhere
// shows here too. Pressing the lit button still calls choose_mode.
void mode_button(VfoUi& ui, const ModeButton& button, float width) {
    if (hardware_button(button.label, ui.state.radio.active().mode == button.mode, width, 20,
                        button_font(ui.fonts)))
        choose_mode(ui.state, button.mode);
}

} // namespace

void vfo_operation_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    const float w = third(width);
    ImFont* font = button_font(ui.fonts);
    const VfoCommands& vfo = radio_model_info(driven_model(ui.state)).vfo;
    // The first two buttons are one-shot actions and pass false, so they never light up; SPLIT is
    // a lasting state and shows it.
    if (hardware_button(vfo.toggle_text, false, w, 22, font)) swap_vfo(ui.state);
    ImGui::SameLine(0, kRowSpacing);
    if (hardware_button(vfo.equal_text, false, w, 22, font)) equalize_vfo(ui.state);
    ImGui::SameLine(0, kRowSpacing);
    if (hardware_button("SPLIT", ui.state.radio.split_active, w, 22, font)) toggle_split(ui.state);
}

void ssb_cw_mode_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    for (std::size_t i = 0; i < kSsbCwModes.size(); ++i) {
        // The gap goes before each button but the first, so the line ends after the last one and
        // the next item starts below.
        if (i > 0) ImGui::SameLine(0, kRowSpacing + kModeButtonGap);
        mode_button(ui, kSsbCwModes[i], third(width));
    }
}

void am_fm_data_mode_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    for (const ModeButton& button : kAmFmModes) {
        mode_button(ui, button, third(width));
        // Here the gap follows the last mode button as well, because the DATA button continues the
        // same line.
        ImGui::SameLine(0, kRowSpacing + kModeButtonGap);
    }
    // Data is a flag beside the mode, so this button can be lit together with one of the mode
    // buttons.
    if (hardware_button("DATA (D)", ui.state.radio.active().data, third(width), 20, button_font(ui.fonts)))
        toggle_data_mode(ui.state);
}

void rx_tx_status_row(VfoUi& ui, float left, float width) {
    start_row(left);
    const LanguageConfig& language = ui.state.language_config;
    const bool keyed = transmit_shown(ui.state);
    // In doubt the link's silence is what the operator must read; the key lights until the server's release.
    const std::string_view status_key = link_in_doubt(ui.state) ? "status_link_waiting"
                                        : keyed                 ? "status_tx_active"
                                        : ui.state.link.synced  ? "status_rx_active"
                                                                : "status_rx_standby";
    ImFont* font = button_font(ui.fonts);
    // The 76 is the lock button's 70 plus the gap of 6: at width 300 the key takes 224 and the row
    // ends exactly at the right edge.
    const bool clicked = hardware_button(tr(language, status_key), keyed, width - 76, 32, font);
    // seen_at_click runs in every frame, with or without a click, so its call must not be moved
    // behind a test of `clicked`. The toggle is given the ptt value it returns, not one read from
    // the radio state here.
    if (const auto seen = seen_at_click(ui.state.ui, ui.state.now(), clicked))
        toggle_ptt_button(ui.state, seen->ptt);
    ImGui::SameLine(0, kRowSpacing);
    const std::string_view lock_key = ui.state.radio.tx_lock ? "lbl_lock_on" : "lbl_lock_off";
    if (hardware_button(tr(language, lock_key), ui.state.radio.tx_lock, 70, 32, font))
        toggle_tx_lock(ui.state);
}

} // namespace tavirex
