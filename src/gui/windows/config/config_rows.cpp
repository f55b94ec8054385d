/*
 * Draws the link, radio and serial-port rows straight from the settings. Combo rows pass a clicked
 * entry to a choose_ function and its answer to save_if, so picking the value already held writes
 * nothing. Text fields edit their setting in place and save when the focus leaves, except the TCP
 * port, whose text is kept apart until it parses. The manual port fields share their settings with
 * the port combo boxes, so a typed name and a listed one replace each other.
 */
#include "gui/windows/config/config_rows.h"

#include "gui/app/language/language_config.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/windows/config/config_choices.h"
#include "gui/windows/config/config_edits.h"

#include <algorithm>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace tavirex {
namespace {

std::string_view text_of(const ConfigUi& ui, std::string_view key) {
    return tr(ui.state.language_config, key);
}

// Callers make the change while computing `changed`, so the state saved here already holds the new
// value.
void save_if(const ConfigUi& ui, bool changed) {
    if (changed) persist_settings(ui.state);
}

void connection_mode_choices(ConfigUi& ui) {
    for (std::size_t i = 0; i < kConnectionModes.size(); ++i) {
        const ConnectionModeInfo& info = kConnectionModes[i];
        // The mark is read from the live setting, so entries drawn after a clicked one already
        // compare with the new mode.
        if (choice_entry(i, info.list_text, ui.state.settings.connection_mode == info.mode))
            save_if(ui, choose_connection_mode(ui.state, info.mode));
    }
}

void radio_model_choices(ConfigUi& ui) {
    for (std::size_t i = 0; i < kRadioModels.size(); ++i) {
        const RadioModelInfo& info = kRadioModels[i];
        // A new model can change the serial speed as well; the one save covers both.
        if (choice_entry(i, info.list_text, ui.state.settings.selected_radio == info.model))
            save_if(ui, choose_radio_model(ui.state, info.model));
    }
}

void serial_port_choices(ConfigUi& ui) {
    if (ui.state.link.serial_port_list.empty()) {
        const std::string_view none = text_of(ui, "status_no_ports");
        // Both ends are passed because a string_view need not end with a null character.
        ImGui::TextUnformatted(none.data(), none.data() + none.size());
        return;
    }
    // A copy: the list may be replaced while the entries are drawn, never under the loop.
    const std::vector<std::string> ports = ui.state.link.serial_port_list;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (choice_entry(i, ports[i], ui.state.settings.port_name == ports[i]))
            save_if(ui, choose_text(ui.state.settings.port_name, ports[i]));
}

void baud_rate_choices(ConfigUi& ui) {
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (choice_entry(i, fmt::format("{}", kBaudRates[i]), ui.state.settings.baud_rate == kBaudRates[i]))
            save_if(ui, choose_baud_rate(ui.state, kBaudRates[i]));
}

void virtual_port_choices(ConfigUi& ui) {
    // Disabled is stored as an empty name. A name made of spaces marks this entry too, and
    // clicking it replaces the spaces and saves, as the two texts differ.
    if (choice_entry(0, text_of(ui, "lbl_disabled"), is_blank(ui.state.settings.proxy_port_name)))
        save_if(ui, choose_text(ui.state.settings.proxy_port_name, ""));
    // Copied for the same reason as in serial_port_choices. Indexes below start at 1, after the
    // disabled entry, which stays alone when no port is listed.
    const std::vector<std::string> ports = ui.state.link.serial_port_list;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (choice_entry(i + 1, ports[i], ui.state.settings.proxy_port_name == ports[i]))
            save_if(ui, choose_text(ui.state.settings.proxy_port_name, ports[i]));
}

// With 50 points left on the line a field is still 80 wide; with 200 left it takes the 200.
constexpr float kMinFieldWidth = 80;

// A text field bound to a text setting: edited in place, saved when it loses the focus.
// It takes the rest of its line: a field of the toolkit's default width after a long label (a translation)
// would run past the window's edge.
void saved_text_field(ConfigUi& ui, const char* id, std::string& field) {
    // Typed characters reach the setting before this save, so code that reads it meanwhile sees
    // the unfinished text.
    if (text_field(id, field, std::max(kMinFieldWidth, ImGui::GetContentRegionAvail().x)).lost_focus)
        persist_settings(ui.state);
}

} // namespace

void connection_mode_row(ConfigUi& ui) {
    row_label("Mode Connexion :");
    if (begin_choice("##connection_mode", 180,
                     connection_mode_info(ui.state.settings.connection_mode).list_text)) {
        connection_mode_choices(ui);
        end_choice();
    }
}

void server_ip_field(ConfigUi& ui) {
    row_label("Adresse IP Serveur :");
    saved_text_field(ui, "##server_ip", ui.state.settings.network_client_ip);
}

void tcp_port_field(ConfigUi& ui) {
    // The text being typed lives here while the field holds the focus; otherwise the field shows the stored
    // port. The window is drawn on the GUI thread only.
    static std::string typed;
    row_label("Port TCP :");
    // Must use the same label in the same ID scope as the field below; otherwise the focus test
    // would fail and the stored port would replace the text being typed.
    const ImGuiID id = ImGui::GetID("##tcp_port");
    std::string text =
        ImGui::GetActiveID() == id ? typed : fmt::format("{}", ui.state.settings.network_server_port);
    const FieldEdit edit = text_field("##tcp_port", text, 70);
    // IsItemActivated looks at the last item, so this has to follow the field directly. Copying on
    // activation matters when nothing is typed: with 4000 stored, a click sets `typed` to "4000"
    // instead of leaving the text of an earlier edit to be committed.
    if (edit.changed || ImGui::IsItemActivated()) typed = text;
    // A text such as "70000" is refused, so nothing is saved and the field shows the stored port
    // again once it is drawn without focus.
    if (edit.lost_focus) save_if(ui, commit_tcp_port(ui.state, typed));
}

void radio_model_combo(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_radio_model"));
    if (begin_choice("##radio_model", 150, radio_model_info(ui.state.settings.selected_radio).list_text)) {
        radio_model_choices(ui);
        end_choice();
    }
}

void serial_port_combo(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_serial_port"));
    if (begin_choice("##serial_port", 150, ui.state.settings.port_name)) {
        serial_port_choices(ui);
        end_choice();
    }
    ImGui::SameLine();
    // The hidden part after "##" keeps this button's id apart from that of another button with the
    // same translated text.
    const std::string refresh = fmt::format("{}##refresh_ports", text_of(ui, "btn_refresh"));
    if (ImGui::Button(refresh.c_str())) refresh_serial_ports(ui.state);
}

void manual_port_field(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_manual_port"));
    // Edits the setting the combo box also fills, so a port missing from the list can be typed and
    // then shows as the combo's closed text.
    saved_text_field(ui, "##manual_port", ui.state.settings.port_name);
}

void baud_rate_combo(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_baud_rate"));
    // The closed text comes from the setting, so a speed absent from kBaudRates would still be
    // shown, with no entry marked.
    if (begin_choice("##baud_rate", 150, fmt::format("{}", ui.state.settings.baud_rate))) {
        baud_rate_choices(ui);
        end_choice();
    }
}

void virtual_com_port_row(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_virtual_com_port"));
    // A view of the port name or of the translation; begin_choice uses it before an entry can
    // change the name.
    const std::string_view closed =
        virtual_port_closed_text(ui.state.settings.proxy_port_name, text_of(ui, "lbl_disabled"));
    if (begin_choice("##virtual_com_port", 150, closed)) {
        virtual_port_choices(ui);
        end_choice();
    }
}

void manual_virtual_port_row(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_manual_virtual_port"));
    // A text of spaces typed here shows as disabled in the combo box, which treats a blank name as
    // none.
    saved_text_field(ui, "##manual_virtual_port", ui.state.settings.proxy_port_name);
}

} // namespace tavirex
