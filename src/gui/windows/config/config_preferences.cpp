/*
 * Draws the preference rows and the sound-card routing from the current state at each frame. A
 * clicked entry goes through a choose_ function; profile, language and device changes are then
 * saved with the whole settings, while the renderer is written on its own by choose_renderer.
 * Device rows save first and then restart the bridge of their side. The sound-card lists should be
 * filled before the section is drawn, which is what refresh_empty_sound_card_lists is for.
 */
#include "gui/windows/config/config_preferences.h"

#include "audio/device_labels.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/windows/config/config_choices.h"
#include "gui/windows/config/config_edits.h"
#include "gui/widgets/ui_helpers.h"

#include <imgui.h>
#include <vector>

namespace tavirex {
namespace {

std::string_view text_of(const ConfigUi& ui, std::string_view key) {
    return tr(ui.state.language_config, key);
}

void performance_profile_row(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_perf_profile"));
    const PerformanceProfile current = ui.state.settings.performance_profile;
    // A closed list has no entries to draw, and end_choice is called only after begin_choice
    // returned true.
    if (!begin_choice("##performance_profile", 180, text_of(ui, performance_profile_info(current).label_key)))
        return;
    for (std::size_t i = 0; i < kPerformanceProfiles.size(); ++i) {
        const PerformanceProfileInfo& info = kPerformanceProfiles[i];
        // The order of the && matters: choice_entry has to run for each entry to be drawn, and the
        // profile changes only after a click. Clicking the current profile saves nothing.
        if (choice_entry(i, text_of(ui, info.label_key), current == info.profile) &&
            choose_performance_profile(ui.state, info.profile))
            persist_settings(ui.state);
    }
    end_choice();
}

// Works on a copy of the code, so the rest of this frame already uses the language chosen.
void language_row(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_select_language"));
    std::string code = ui.state.language_config.active_language;
    if (begin_choice("##language", 150, language_closed_text(code))) {
        for (std::size_t i = 0; i < kLanguageChoices.size(); ++i)
            if (choice_entry(i, kLanguageChoices[i].name, code == kLanguageChoices[i].code))
                code = kLanguageChoices[i].code;
        end_choice();
    }
    // Runs with the list closed too: the copy then equals the active code, choose_language returns
    // false and nothing is saved.
    if (choose_language(ui.state, code)) persist_settings(ui.state);
}

// Read from the settings table at every drawing: the choice lives only there.
void renderer_row(ConfigUi& ui) {
    row_label(text_of(ui, "lbl_graphics_renderer"));
    const std::string stored = stored_renderer_text();
    const Renderer shown = shown_renderer(stored);
    // `names` and `renderers` run in parallel, OpenGL at 0 and the GPU API at 1. The closed text
    // and the loop bound rely on this, so a third renderer means changing all four places.
    const std::string_view names[] = {text_of(ui, "lbl_opengl_renderer"),
                                      text_of(ui, "lbl_directx_renderer")};
    const Renderer renderers[] = {Renderer::OpenGl, Renderer::GpuApi};
    if (!begin_choice("##renderer", 220, names[shown == Renderer::GpuApi ? 1 : 0])) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (choice_entry(i, names[i], shown == renderers[i])) (void)choose_renderer(stored, renderers[i]);
    end_choice();
}

// Tells device_row which bridge has to restart when its device changes.
enum class BridgeSide { Rx, Tx };

// A grey label above a combo box of "system default" and the labels of `list`, bound to `field`.
void device_row(ConfigUi& ui, const char* id, std::string_view label_key,
                const std::vector<std::string>& list, std::string& field, BridgeSide side) {
    label(ui.fonts, TextStyle{shell::FontRole::Proportional, 11, Rgba8{160, 160, 160, 255}},
          text_of(ui, label_key));
    const std::string_view system_default = text_of(ui, "lbl_system_default");
    if (!begin_choice(id, ImGui::GetContentRegionAvail().x - 8, device_closed_text(field, system_default)))
        return;
    bool changed = false;
    // Stores the fixed default text, not the translated one on screen, so the setting does not
    // depend on the interface language.
    if (choice_entry(0, system_default, field == kDefaultDeviceText))
        changed = choose_text(field, kDefaultDeviceText);
    // A copy: a refresh may replace the list, never under the loop.
    const std::vector<std::string> labels = list;
    // Entry 0 is the system default, so label i takes index i + 1. choose_text stands left of the
    // || so that it runs even when `changed` is already true.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (choice_entry(i + 1, labels[i], field == labels[i]))
            changed = choose_text(field, labels[i]) || changed;
    end_choice();
    // `field` refers to a setting, so the new device is already in the state when the save and the
    // bridge restart run.
    if (!changed) return;
    persist_settings(ui.state);
    if (side == BridgeSide::Rx)
        restart_rx_bridge_after_device_change(ui.state);
    else
        restart_tx_bridge_after_device_change(ui.state);
}

void rx_monitoring_switch(ConfigUi& ui) {
    // Checkbox needs a null-terminated string, which a string_view does not promise, hence the
    // copy.
    const std::string text(text_of(ui, "chk_enable_rx_monitoring"));
    // ImGui toggles this local copy; the setting itself is written by set_rx_monitoring, together
    // with the save and the bridge change.
    bool on = ui.state.settings.rx_audio_monitor;
    if (ImGui::Checkbox(text.c_str(), &on)) set_rx_monitoring(ui.state, on);
}

} // namespace

void refresh_empty_sound_card_lists(ConfigUi& ui) {
    // Both lists must be empty: a PC with outputs but no input keeps what it has and is not listed
    // again at each frame.
    if (ui.state.audio.input_device_list.empty() && ui.state.audio.output_device_list.empty()) {
        // Listed on every frame until a card shows up.
        hold_audio_layer_this_frame(ui.state);
        refresh_sound_cards(ui.state);
    }
}

void preference_rows(ConfigUi& ui) {
    performance_profile_row(ui);
    add_space(5);
    language_row(ui);
    add_space(5);
    renderer_row(ui);
    note(ui, text_of(ui, "lbl_restart_required"), 10);
}

// The RX and TX rows share the same two device lists but write four separate settings. The side
// passed with each row decides which bridge restarts.
void sound_card_section(ConfigUi& ui) {
    AppState& state = ui.state;
    add_space(10);
    horizontal_separator(ui.width);
    add_space(4);
    heading(ui, text_of(ui, "lbl_soundcards_routing_matrix"));
    add_space(6);
    rx_monitoring_switch(ui);
    add_space(8);
    // ImGui hides what follows "##" but builds the widget's id from it, so the four rows need
    // different ids.
    device_row(ui, "##rx_input_device", "lbl_rx_audio_input", state.audio.input_device_list,
               state.settings.audio_input_device, BridgeSide::Rx);
    add_space(6);
    device_row(ui, "##rx_output_device", "lbl_rx_audio_output", state.audio.output_device_list,
               state.settings.audio_monitor_device, BridgeSide::Rx);
    add_space(8);
    horizontal_separator(ui.width);
    add_space(8);
    device_row(ui, "##tx_source_device", "lbl_tx_audio_source", state.audio.input_device_list,
               state.settings.audio_mic_device, BridgeSide::Tx);
    add_space(6);
    device_row(ui, "##tx_output_device", "lbl_tx_audio_output", state.audio.output_device_list,
               state.settings.audio_output_device, BridgeSide::Tx);
    add_space(10);
    const std::string refresh(text_of(ui, "btn_refresh_soundcards"));
    // The button comes after the device rows, so a refreshed list is seen in the next frame at the
    // earliest.
    if (ImGui::Button(refresh.c_str())) refresh_sound_cards(state);
    add_space(10);
}

} // namespace tavirex
