#include "gui/windows/keyer/keyer_slot_editor.h"

#include "gui/app/keyer_editor.h"
#include "gui/app/keyer_upload.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/widgets/form_rows.h"
#include "gui/widgets/native_tooltip.h"
#include "gui/widgets/ui_helpers.h"

#include <algorithm>
#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

constexpr float kEditorWidth = 340;
constexpr float kDurationMax = 60;
constexpr float kIntervalMax = 120;

std::string_view text_of(const AppState& state, std::string_view key) {
    return tr(state.language_config, key);
}

// A label's text with a fixed identity after "##".
std::string labelled(std::string_view text, std::string_view id) {
    return fmt::format("{}##{}", text, id);
}

void hover_text(const AppState& state, std::string_view key) {
    if (!ImGui::IsItemHovered()) return;
    native_tooltip(text_of(state, key));
}

// What the widgets of one frame did to the copy of the slot.
struct EditorInput {
    bool field_left = false; // a field or slider was let go: save now
    bool save_now = false;   // a button or the check box: save at once
};

void note_field(FieldEdit edit, EditorInput& input) {
    input.field_left |= edit.lost_focus;
}

// A slider on `value` from 1 to `maximum`; a stored value outside is shown at the nearest end and only
// written when the operator moves it.
void seconds_slider(const AppState& state, const char* id, float& value, float maximum, EditorInput& input) {
    // '%' in a translation would be read as a format of the slider's own.
    std::string unit(text_of(state, "lbl_seconds"));
    std::string escaped;
    for (char c : unit)
        escaped += c == '%' ? std::string("%%") : std::string(1, c);
    const std::string format = "%.1f " + escaped;
    ImGui::SetNextItemWidth(kEditorWidth);
    ImGui::SliderFloat(id, &value, kKeyerMinSeconds, maximum, format.c_str());
    input.field_left |= ImGui::IsItemDeactivatedAfterEdit();
}

// The duration button: the file's length, or the error line when the file cannot be read.
void take_file_length(AppState& state, KeyerSlot& copy, EditorInput& input) {
    state.keyer.keyer_error.reset();
    auto length = keyer_file_duration(copy.mp3path);
    if (!length) {
        state.keyer.keyer_error = std::string(text_of(state, "status_error_file_not_found"));
        return;
    }
    if (!*length) return; // not a sound whose length is known
    copy.duration = **length;
    input.save_now = true;
}

void slot_controls(AppState& state, KeyerSlot& copy, EditorInput& input) {
    row_label(text_of(state, "lbl_mp3_file"));
    note_field(text_field("##keyer_mp3path", copy.mp3path, 150), input);
    hover_text(state, "tooltip_mp3_path");
    ImGui::SameLine();
    if (ImGui::Button(labelled(text_of(state, "btn_upload"), "keyer_upload").c_str()))
        begin_keyer_upload(
            state, FileOpenDialog::zenity_arguments(text_of(state, "btn_upload"), "Audio MP3", "*.mp3"));
    hover_text(state, "tooltip_upload");
    ImGui::SameLine();
    if (ImGui::Button(labelled(text_of(state, "btn_calculate"), "keyer_calculate").c_str()))
        take_file_length(state, copy, input);
    hover_text(state, "tooltip_calculate");
}

void editor_fields(AppState& state, KeyerSlot& copy, EditorInput& input) {
    row_label(text_of(state, "lbl_name"));
    note_field(text_field("##keyer_label", copy.label), input);
    add_space(6);
    slot_controls(state, copy, input);
    add_space(6);
    ImGui::TextUnformatted(std::string(text_of(state, "lbl_tx_duration")).c_str());
    seconds_slider(state, "##keyer_duration", copy.duration, kDurationMax, input);
    add_space(6);
    ImGui::TextUnformatted(std::string(text_of(state, "lbl_rx_interval")).c_str());
    seconds_slider(state, "##keyer_interval", copy.interval, kIntervalMax, input);
    add_space(8);
    input.save_now |= ImGui::Checkbox(
        labelled(text_of(state, "chk_mandatory_data_mode"), "keyer_datamode").c_str(), &copy.datamode);
}

bool same_slot(const KeyerSlot& a, const KeyerSlot& b) {
    // Numbers by value: a NaN never reaches the slot (the lengths are kept in bounds).
    return a.label == b.label && a.mp3path == b.mp3path && a.duration == b.duration &&
           a.interval == b.interval && a.datamode == b.datamode;
}

} // namespace

void keyer_slot_editor(AppState& state, shell::ViewportContext& ctx, Rgba8 accent) {
    KeyerState& keyer = state.keyer;
    const std::size_t index = std::min(keyer.current_slot, kKeyerSlotCount - 1);
    label(ctx.fonts(), TextStyle{shell::FontRole::Strong, shell::kDefaultFontSize, accent},
          fmt::format("{} #{}", text_of(state, "title_keyer_config_slot"), index + 1));
    add_space(6);

    KeyerSlot copy = keyer.slots[index];
    EditorInput input;
    ImGui::BeginDisabled(keyer.loop_running);
    editor_fields(state, copy, input);
    ImGui::EndDisabled();

    const Instant now = state.now();
    if (!same_slot(copy, keyer.slots[index])) {
        keyer.slots[index] = copy;
        keyer.editor.save.edited(now);
    }
    save_keyer_edits(state, ctx.repaint(), input.field_left || input.save_now);
}

} // namespace tavirex
