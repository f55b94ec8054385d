// The VFO window's button rows: A / B, A = B and SPLIT; the six mode buttons; the transmit status button and
// the lock switch below the panel.

#include "gui/app/language/language_config.h"
#include "gui/view/hardware_button.h"
#include "gui/view/vfo_actions.h"
#include "gui/view/vfo_parts.h"

#include <array>

namespace tavirex {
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

// The width of one of three buttons in a row after two gaps of kRowSpacing are taken off: 312
// gives (312 - 12) / 3 = 100.
float third(float width) {
    return (width - 12) / 3;
}

// The current mode is not filtered out, so pressing the button of the mode already set calls
// choose_mode again.
void mode_button(VfoUi& ui, const ModeButton& button, float width) {
    if (hardware_button(button.label, ui.state.mode == button.mode, width, 20, button_font(ui.fonts)))
        choose_mode(ui.state, ui.port, button.mode);
}

} // namespace

// Each action runs while the row is being drawn, so whatever A / B or A = B changes in the state
// is already there when SPLIT reads its flag.
void vfo_operation_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    const float w = third(width);
    ImFont* font = button_font(ui.fonts);
    if (hardware_button("A / B", false, w, 22, font)) swap_vfo(ui.state, ui.port);
    ImGui::SameLine(0, kRowSpacing);
    if (hardware_button("A = B", false, w, 22, font)) equalize_vfo(ui.state, ui.port);
    ImGui::SameLine(0, kRowSpacing);
    if (hardware_button("SPLIT", ui.state.split_active, w, 22, font)) toggle_split(ui.state, ui.port);
}

void ssb_cw_mode_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    for (std::size_t i = 0; i < kSsbCwModes.size(); ++i) {
        // The first button must start the row itself, so only the later ones are joined to their
        // neighbour, with a gap of 6 + 4 = 10.
        if (i > 0) ImGui::SameLine(0, kRowSpacing + kModeButtonGap);
        mode_button(ui, kSsbCwModes[i], third(width));
    }
}

void am_fm_data_mode_buttons(VfoUi& ui, float left, float width) {
    start_row(left);
    for (const ModeButton& button : kAmFmModes) {
        mode_button(ui, button, third(width));
        // Unlike the row above, this joins after every button, because DATA always follows and
        // closes the row.
        ImGui::SameLine(0, kRowSpacing + kModeButtonGap);
    }
    if (hardware_button("DATA (D)", ui.state.is_data_mode, third(width), 20, button_font(ui.fonts)))
        toggle_data_mode(ui.state, ui.port);
}

void rx_tx_status_row(VfoUi& ui, float left, float width) {
    start_row(left);
    const LanguageConfig& language = ui.state.language_config;
    // Transmitting comes before the link state: with ptt set the transmit text is shown even if
    // synced is false. Only without ptt does synced choose between active reception and standby.
    const std::string_view status_key = ui.state.ptt      ? "status_tx_active"
                                        : ui.state.synced ? "status_rx_active"
                                                          : "status_rx_standby";
    ImFont* font = button_font(ui.fonts);
    // The 76 is the lock switch's 70 plus the spacing of 6, so a width of 300 gives this button
    // 224 and the pair fills the row exactly.
    if (hardware_button(tr(language, status_key), ui.state.ptt, width - 76, 32, font))
        toggle_ptt_button(ui.state, ui.port);
    ImGui::SameLine(0, kRowSpacing);
    const std::string_view lock_key = ui.state.tx_lock ? "lbl_lock_on" : "lbl_lock_off";
    if (hardware_button(tr(language, lock_key), ui.state.tx_lock, 70, 32, font))
        toggle_tx_lock(ui.state, ui.port);
}

} // namespace tavirex
