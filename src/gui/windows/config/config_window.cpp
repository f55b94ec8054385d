#include "gui/windows/config/config_window.h"

#include "gui/app/language/language_config.h"
#include "gui/app/link_control.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/config/config_preferences.h"
#include "gui/windows/config/config_rows.h"

#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

// The framed box around the network settings: a 6-point inner margin and the theme's frame border.
CardLook group_box_look() {
    const WidgetLook& frame = current_theme_visuals().noninteractive;
    return CardLook{
        6, 6, 6, 6, frame.rounding, frame.bg_stroke.width, frame.bg_stroke.colour, Rgba8{0, 0, 0, 0}};
}

void network_group(ConfigUi& ui) {
    CardFrame box(group_box_look(), ui.width);
    heading(ui, "Paramètres Réseau Remote :");
    add_space(4);
    if (ui.state.settings.connection_mode == ConnectionMode::Client) {
        server_ip_field(ui);
        add_space(4);
    }
    tcp_port_field(ui);
    (void)box.end();
}

// The radio rows stay shown in client mode, greyed: the radio is then the server's.
void radio_rows(ConfigUi& ui) {
    ImGui::BeginDisabled(ui.state.settings.connection_mode == ConnectionMode::Client);
    radio_model_combo(ui);
    add_space(5);
    serial_port_combo(ui);
    add_space(5);
    manual_port_field(ui);
    add_space(5);
    baud_rate_combo(ui);
    ImGui::EndDisabled();
}

void virtual_port_section(ConfigUi& ui) {
    horizontal_separator(ui.width);
    add_space(4);
    heading(ui, tr(ui.state.language_config, std::string_view("lbl_virtual_cat_bridge")));
    add_space(4);
    virtual_com_port_row(ui);
    add_space(4);
    manual_virtual_port_row(ui);
    note(ui, tr(ui.state.language_config, std::string_view("lbl_com0com_example")), 10);
}

// Shown while a link is up, under the greyed form.
void disconnect_section(ConfigUi& ui) {
    add_space(10);
    const LanguageConfig& language = ui.state.language_config;
    label(ui.fonts,
          TextStyle{shell::FontRole::Proportional, shell::kDefaultFontSize, Rgba8{255, 150, 0, 255}},
          tr(language, std::string_view("lbl_disconnect_to_edit")));
    add_space(6);
    const std::string text =
        fmt::format(" 🔌 {} ##disconnect", tr(language, std::string_view("btn_disconnect")));
    const shell::ScopedFont font(ui.fonts, shell::FontRole::Strong);
    if (ImGui::Button(text.c_str())) disconnect(ui.state);
}

} // namespace

void config_panel(AppState& state, const shell::FontRegistry& fonts, float width) {
    ConfigUi ui{state, fonts, width};
    refresh_empty_sound_card_lists(ui);
    // Nothing of the form responds while a link is up: the next connection reads these fields.
    const bool locked = state.link.connected;
    ImGui::BeginDisabled(locked);
    connection_mode_row(ui);
    add_space(5);
    if (state.settings.connection_mode != ConnectionMode::Local) network_group(ui);
    add_space(5);
    radio_rows(ui);
    add_space(5);
    preference_rows(ui);
    sound_card_section(ui);
    virtual_port_section(ui);
    ImGui::EndDisabled();
    if (locked) disconnect_section(ui);
}

void show_config_viewport(AppState& state, shell::ViewportContext& ctx) {
    config_panel(state, ctx.fonts(), ImGui::GetContentRegionAvail().x);
}

} // namespace tavirex
