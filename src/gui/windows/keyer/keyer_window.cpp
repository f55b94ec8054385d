/*
 * Rebuilds the voice keyer panel from AppState on each call and keeps nothing of its own between
 * frames; a short-lived KeyerUi carries the state, the viewport and the theme's colours through
 * the drawing functions. The list is drawn first, so a click that moves current_slot already
 * decides which slot the editor beside it shows in the same frame. Changing the slot and starting
 * the loop both flush pending slot edits through save_keyer_edits first. While loop_running is
 * set, slot clicks are ignored and the last row shows the phase instead of the stopped line.
 */
#include "gui/windows/keyer/keyer_window.h"

#include "audio/audio_devices.h"
#include "audio/keyer_device_lookup.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/keyer_editor.h"
#include "gui/app/keyer_loop.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/widgets/form_rows.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/native_tooltip.h"
#include "gui/widgets/seen_press.h"
#include "gui/widgets/text_fit.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/keyer/keyer_colours.h"
#include "gui/windows/keyer/keyer_slot_editor.h"

#include <fmt/format.h>
#include <imgui.h>
#include <optional>

namespace tavirex {
namespace {

using shell::FontRole;
using shell::kDefaultFontSize;

constexpr float kListWidth = 170;
// The height of the line between the columns. The scrolling part is 30 less, which leaves room for
// the heading above it.
constexpr float kListHeight = 340;
constexpr float kListScrollHeight = 310;
constexpr float kColumnWidth = 340;
constexpr float kComboWidth = 160;
constexpr float kLoopButtonWidth = 160;
constexpr float kLoopButtonHeight = 32;

// Holds references only, so it must not outlive the show_keyer_viewport call that builds it.
struct KeyerUi {
    AppState& state;
    shell::ViewportContext& ctx;
    KeyerColours colours;
    std::string_view text(std::string_view key) const { return tr(state.language_config, key); }
    const shell::FontRegistry& fonts() const { return ctx.fonts(); }
};

void keyer_memories_list(KeyerUi& ui) {
    KeyerState& keyer = ui.state.keyer;
    label(ui.fonts(), TextStyle{FontRole::Strong, kDefaultFontSize, ui.colours.text},
          ui.text("lbl_keyer_memories"));
    add_space(4);
    if (ImGui::BeginChild("##keyer_slots", ImVec2(kListWidth, kListScrollHeight))) {
        for (std::size_t i = 0; i < keyer.slots.size(); ++i) {
            const Rgba8 colour = keyer_slot_colour(ui.colours, i, keyer.current_slot, keyer.loop_running);
            // The optional gives the current row alone a backdrop and keeps it alive to the end of
            // the iteration, so it still applies when the text colour is worked out below.
            std::optional<ScopedBackdrop> lit; // the current slot's text is on the selection's tint
            if (i == keyer.current_slot) lit.emplace(selected_row_backdrop());
            ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(colour));
            // A long label ends in an ellipsis within the list, and shows whole under the pointer.
            const std::string text = fmt::format("{:02}. {}", i + 1, keyer.slots[i].label);
            // The width is measured with the font active now, the one Selectable draws with, so
            // the cut matches what appears.
            const std::string shown =
                fit_with_ellipsis(text, ImGui::GetContentRegionAvail().x, [](std::string_view t) {
                    return ImGui::CalcTextSize(t.data(), t.data() + t.size()).x;
                });
            // ImGui does not draw what follows "##" but counts it in the id, so rows stay distinct
            // even if the ellipsis makes two read the same. The number shown counts from 1 and the
            // id from 0: slot 0 labelled CQ gives "01. CQ##keyer_slot_0".
            const std::string row = fmt::format("{}##keyer_slot_{}", shown, i);
            const bool clicked = ImGui::Selectable(row.c_str(), i == keyer.current_slot);
            if (shown != text) item_tooltip(text);
            ImGui::PopStyleColor();
            // The rows are not disabled while the loop runs, so the click has to be dropped here
            // to keep the current slot in place.
            if (clicked && !keyer.loop_running) {
                save_keyer_edits(ui.state, ui.ctx.repaint(), true); // the previous slot's pending edit
                keyer.current_slot = i;
                // The error line may speak of the slot just left, such as a file that could not be
                // read.
                keyer.keyer_error.reset();
            }
        }
    }
    // ImGui wants EndChild even when BeginChild returned false, so it stands outside the if.
    ImGui::EndChild();
}

void keyer_sound_card_combo(KeyerUi& ui) {
    KeyerState& keyer = ui.state.keyer;
    // A copy, not a reference: it is compared after the list has had its chance to change the
    // device, so picking the same card again saves nothing.
    const std::string before = keyer.keyer_chosen_device;
    row_label(ui.text("lbl_target_soundcard"));
    if (begin_choice("##keyer_sound_card", kComboWidth, keyer.keyer_chosen_device)) {
        // Listed afresh on every frame the list is open: cards come and go.
        hold_audio_layer_this_frame(ui.state);
        const auto choices = keyer_sound_card_choices(list_device_descriptions(AudioDirection::Output));
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choice_entry(i, choices[i], choices[i] == keyer.keyer_chosen_device))
                keyer.keyer_chosen_device = choices[i];
        // Belongs to an open list only, unlike EndChild above.
        end_choice();
    }
    if (keyer.keyer_chosen_device != before) {
        update_routing_status(keyer);
        persist_settings(ui.state);
    }
    ImGui::SameLine();
    // Works out the routing again for the card already chosen, for example after one was plugged
    // in; no settings are saved here.
    if (ImGui::Button("🔄##keyer_rescan")) update_routing_status(keyer);
    if (ImGui::IsItemHovered()) native_tooltip(ui.text("tooltip_rescan"));
}

void routing_status_row(KeyerUi& ui) {
    const std::string& status = ui.state.keyer.routing_status;
    row_label(ui.text("lbl_routing_status"));
    // The colour is derived from the status text itself, so a change to the wording of
    // routing_status must still suit routing_status_names_radio.
    const Rgba8 colour =
        routing_status_names_radio(status) ? ui.colours.routing_radio : ui.colours.routing_other;
    label(ui.fonts(), TextStyle{FontRole::Strong, kDefaultFontSize, colour}, status);
}

void keyer_loop_button(KeyerUi& ui) {
    KeyerState& keyer = ui.state.keyer;
    const bool running = keyer.loop_running;
    const std::string_view caption = ui.text(running ? "btn_stop_loop" : "btn_start_loop");
    const bool clicked = hardware_button(caption, running, kLoopButtonWidth, kLoopButtonHeight,
                                         ui.fonts().get(FontRole::Proportional, 11));
    // The press is judged by what the operator saw as well as by the state now, since the loop can
    // end or begin between the two.
    const auto seen = seen_at_click(ui.state.ui, ui.state.now(), clicked);
    if (!seen) return;
    // A loop seen running, or running unseen, is stopped: a press never starts what the operator meant to
    // stop.
    if (!press_starts(running, seen->keyer_loop)) {
        // If the button showed a running loop that has ended since, there is nothing to stop, and
        // the press is used up without starting a new one.
        if (running) stop_keyer_loop(ui.state);
        return;
    }
    // The slot already holds the typed text, but its save may still be waiting for a pause in
    // typing; it is flushed before the loop starts and the editor goes inert.
    save_keyer_edits(ui.state, ui.ctx.repaint(), true);
    start_keyer_loop(keyer);
}

// The label of a running phase, the time left and the bar of the part gone by.
void phase_progress(KeyerUi& ui, std::string_view label_key, Rgba8 colour) {
    const KeyerProgress progress = keyer_progress(ui.state.keyer, ui.state.now());
    label(ui.fonts(), TextStyle{FontRole::Strong, kDefaultFontSize, colour}, ui.text(label_key));
    ImGui::SameLine();
    // One decimal and no space before the unit, so the translation must bring its own: 7.25
    // seconds or so reads as "7.2" or "7.3" directly followed by that text.
    const std::string left =
        fmt::format("{:.1f}{}", progress.remaining_seconds, ui.text("lbl_secs_remaining"));
    ImGui::TextUnformatted(left.c_str());
    // A width of -1 stretches the bar to the right edge, and a height of 0 takes ImGui's default.
    ImGui::ProgressBar(progress.fraction, ImVec2(-1, 0), "");
}

void loop_state(KeyerUi& ui) {
    const KeyerState& keyer = ui.state.keyer;
    if (!keyer.loop_running) {
        label(ui.fonts(), TextStyle{FontRole::Italic, kDefaultFontSize, ui.colours.stopped_status},
              ui.text("status_loop_stopped"));
        return;
    }
    // There is no default case: a phase added to KeyerPhase draws nothing until it gets a case
    // here.
    switch (keyer.phase) {
    case KeyerPhase::Starting: {
        // Copied because TextUnformatted with one argument reads up to a null, which a string_view
        // does not promise.
        const std::string text(ui.text("status_starting_beacon"));
        ImGui::TextUnformatted(text.c_str());
        break;
    }
    case KeyerPhase::Transmitting:
        if (keyer.key_requested) {
            // Keyed but not on the air yet: the link has still to write the key, or the sound to start.
            label(ui.fonts(), TextStyle{FontRole::Strong, kDefaultFontSize, ui.colours.transmit_label},
                  ui.text("status_keyer_waiting_key"));
            break;
        }
        phase_progress(ui, "status_tx_in_progress", ui.colours.transmit_label);
        break;
    case KeyerPhase::Waiting:
        phase_progress(ui, "status_rx_in_progress", ui.colours.wait_label);
        break;
    }
}

void right_column(KeyerUi& ui) {
    ImGui::BeginGroup();
    // The default for widgets that set no width of their own; it must be popped before the group
    // ends.
    ImGui::PushItemWidth(kColumnWidth);
    keyer_slot_editor(ui.state, ui.ctx, ui.colours.accent);
    add_space(10);
    horizontal_separator(kColumnWidth);
    add_space(6);
    keyer_sound_card_combo(ui);
    add_space(4);
    routing_status_row(ui);
    add_space(4);
    horizontal_separator(kColumnWidth);
    add_space(10);
    keyer_loop_button(ui);
    add_space(10);
    loop_state(ui);
    // Read after the editor has run, so an error its duration button sets shows in the same frame.
    if (const auto& error = ui.state.keyer.keyer_error) {
        add_space(4);
        // The wrap position counts from the window's left edge, not from the cursor, hence the
        // sum.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kColumnWidth);
        label(ui.fonts(), TextStyle{FontRole::Strong, kDefaultFontSize, ui.colours.error_line},
              fmt::format("⚠️ {}", *error));
        ImGui::PopTextWrapPos();
    }
    ImGui::PopItemWidth();
    ImGui::EndGroup();
}

void keyer_panel(KeyerUi& ui) {
    // As a group the whole list counts as one item, so SameLine puts the separator beside all of
    // it and not beside its last widget.
    ImGui::BeginGroup();
    keyer_memories_list(ui);
    ImGui::EndGroup();
    ImGui::SameLine();
    vertical_separator(kListHeight);
    ImGui::SameLine();
    right_column(ui);
}

} // namespace

void show_keyer_viewport(AppState& state, shell::ViewportContext& ctx) {
    // The colours are looked up on every call, so a new theme shows on the next frame.
    KeyerUi ui{state, ctx, keyer_colours(state.settings.selected_theme)};
    keyer_panel(ui);
}

} // namespace tavirex
