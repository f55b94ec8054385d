/*
 * Draws the scope window's content once per frame and turns its controls into state changes and
 * radio commands. The waterfall texture is brought up to date first, then the panel is laid out
 * from top to bottom, then the arrow keys are read. Controls write to the shared AppState, mark
 * the change as local and send a command only if the link is up. The cursor travels through
 * ScopeUi: the drawing areas get the previous frame's position, and whatever new position they
 * leave replaces it at the end of the panel.
 */
#include "gui/windows/scope/scope_window.h"

#include "gui/app/command_send.h"
#include "gui/app/frequency_format.h"
#include "gui/app/language/language_config.h"
#include "gui/app/model_controls.h"
#include "gui/app/tuning.h"
#include "gui/app/tuning_steps.h"
#include "gui/app/vfo_input.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/widgets/window_keys.h"
#include "gui/windows/scope/scope_parts.h"
#include "gui/windows/scope/scope_view.h"
#include "gui/windows/scope/waterfall_texture.h"

#include <algorithm>
#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr Rgba8 kSectionLabel{220, 220, 220, 255};
constexpr Rgba8 kHeaderLabel{160, 160, 160, 255};
constexpr Rgba8 kHeaderFrequency{0, 230, 118, 255};
constexpr Rgba8 kHeaderFrequencyLight{13, 71, 161, 255};
// scope_vfo_header uses these two sizes to place the button, and scope_stream_button uses them to
// draw it, so both must read the same constants.
constexpr float kStreamButtonWidth = 150;
constexpr float kStreamButtonHeight = 22;
constexpr float kSpanBoxWidth = 110;
constexpr float kHeaderFrequencySize = 18;
constexpr float kSectionLabelSize = 11;

std::string_view text_of(const AppState& state, std::string_view key) {
    return tr(state.language_config, key);
}

// Stream and span go out as soon as the link is up, synchronised or not.
void send_if_connected(AppState& state, const RadioCommand& command) {
    // Without a link the command is dropped here and not queued; the changed value then lives only
    // in the state.
    if (state.link.connected) send_command(state, command);
}

void scope_stream_button(AppState& state, const shell::FontRegistry& fonts) {
    ScopeState& scope = state.scope;
    // The text names what a press will do, while the lit look shows the present state: a running
    // stream shows the disable text on a lit button.
    const std::string_view text = text_of(state, scope.enabled ? "btn_disable_stream" : "btn_enable_stream");
    if (!hardware_button(text, scope.enabled, kStreamButtonWidth, kStreamButtonHeight,
                         fonts.get(FontRole::Proportional, 11)))
        return;
    // The flag flips before the command is built, so the command carries the new value: false
    // becomes true and true is sent.
    scope.enabled = !scope.enabled;
    stamp_local_change(state);
    send_if_connected(state, make_flag_command(RadioCommandKind::SetScopeEnabled, scope.enabled));
}

// The row's height is worked out before anything is drawn, because each item is centred in it as
// it is placed.
void scope_vfo_header(AppState& state, const shell::FontRegistry& fonts) {
    const float row_top = ImGui::GetCursorScreenPos().y;
    const float row_right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(4, 0));
    ImGui::SameLine(0, 0);
    const TextStyle head{FontRole::Proportional, kSectionLabelSize, kHeaderLabel};
    const TextStyle freq{FontRole::Monospace, kHeaderFrequencySize,
                         state.settings.selected_theme == Theme::Light ? kHeaderFrequencyLight
                                                                       : kHeaderFrequency};
    const std::string frequency = fmt::format("{} MHz", format_frequency(state.radio.active().hz));
    // The tallest item sets the height: with texts 18 and 11 high, the button's 22 wins and the
    // texts are moved down to its middle.
    const float row_height =
        std::max({text_size(fonts, freq, frequency).y, kStreamButtonHeight, text_size(fonts, head, "M").y});
    const std::string_view title = text_of(state, "lbl_vfo_frequency");
    centre_in_row(row_top, row_height, text_size(fonts, head, title).y);
    label(fonts, head, title);
    ImGui::SameLine();
    centre_in_row(row_top, row_height, text_size(fonts, freq, frequency).y);
    label(fonts, freq, frequency);
    // The rest of the row, right to left: the stream switch at the right edge, centred upright.
    ImGui::SameLine();
    // The button sits flush right unless the frequency already reaches further. With row_right at
    // 400 it starts at 250; with the cursor at 280 it starts at 280, so it does not cover the
    // digits.
    const float x = std::max(ImGui::GetCursorScreenPos().x, row_right - kStreamButtonWidth);
    ImGui::SetCursorScreenPos(ImVec2(x, row_top + (row_height - kStreamButtonHeight) / 2));
    scope_stream_button(state, fonts);
    // The button may end above the row's bottom, so the cursor is moved down to at least that
    // line. The empty Dummy submits an item there, which ImGui needs before it counts a moved
    // cursor in the window's extent.
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, std::max(ImGui::GetCursorScreenPos().y, row_top + row_height)));
    ImGui::Dummy(ImVec2(0, 0));
}

// The eight entries; the chosen one's span goes into the scope's `span`.
void span_choices(ScopeState& scope) {
    for (const ScopeSpanChoice& choice : kScopeSpanChoices) {
        // Selectable wants a null-terminated string, which a string_view does not promise, hence
        // the copy.
        const std::string text(choice.text);
        if (ImGui::Selectable(text.c_str(), scope.span == choice.span_hz)) scope.span = choice.span_hz;
    }
}

// Only a real change is stamped and sent: picking the entry that is already chosen leaves span
// equal to `before` and ends the function early.
void span_row(AppState& state, const shell::FontRegistry& fonts) {
    ScopeState& scope = state.scope;
    const ImVec4 strong = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // ImGui holds colours as floats from 0 to 1; the cast cuts the fraction off, so 0.5 becomes
    // 127. Alpha is fixed at opaque whatever the style says.
    const Rgba8 strong_colour{static_cast<std::uint8_t>(strong.x * 255),
                              static_cast<std::uint8_t>(strong.y * 255),
                              static_cast<std::uint8_t>(strong.z * 255), 255};
    label(fonts, TextStyle{FontRole::Strong, shell::kDefaultFontSize, strong_colour},
          text_of(state, "lbl_span"));
    ImGui::SameLine();
    const std::uint32_t before = scope.span;
    ImGui::SetNextItemWidth(kSpanBoxWidth);
    const std::string shown = scope_span_label(scope.span);
    if (ImGui::BeginCombo("##scope_span", shown.c_str())) {
        span_choices(scope);
        ImGui::EndCombo();
    }
    if (scope.span == before) return;
    stamp_local_change(state);
    send_if_connected(state, make_scope_span_command(scope.span));
}

void cursor_label(const ScopeUi& ui, const std::optional<float>& stored) {
    const AppState& state = ui.state;
    // Stays empty when no cursor is stored, so the label text is built without a frequency.
    std::optional<double> hz;
    if (stored) hz = scope_frequency_at(state.radio.active().hz, state.scope.span, *stored);
    const std::string text =
        scope_cursor_label(text_of(state, "lbl_waterfall_history"), text_of(state, "lbl_cursor"),
                           text_of(state, "lbl_click_to_tune"), hz, state.scope.span);
    label(ui.ctx.fonts(), TextStyle{FontRole::Proportional, kSectionLabelSize, kSectionLabel}, text);
}

// A radio without a scope: the window says so and offers nothing to send.
void scope_absent_panel(const AppState& state, const shell::FontRegistry& fonts) {
    add_space(8);
    label(fonts, TextStyle{FontRole::Proportional, shell::kDefaultFontSize, kSectionLabel},
          scope_absent_text(state));
}

void scope_panel(AppState& state, shell::ViewportContext& ctx) {
    const shell::FontRegistry& fonts = ctx.fonts();
    // This return comes before the state is touched, so a stored cursor stays as it was while such
    // a model is driven.
    if (!radio_model_info(driven_model(state)).scope) {
        scope_absent_panel(state, fonts);
        return;
    }
    const std::optional<float> stored = state.scope.cursor;
    // The drawing areas need a number and get 0.5 when no cursor is stored; cursor_label gets the
    // optional itself and can still tell that there is none.
    ScopeUi ui{state, ctx, stored.value_or(0.5f), std::nullopt};
    scope_vfo_header(state, fonts);
    add_space(4);
    span_row(state, fonts);
    add_space(4);
    // ImGui takes the header's identity from the part after ### alone, so a change of language
    // alters the title without losing the open or closed state.
    const std::string section =
        fmt::format("{}###scope_colour_settings", text_of(state, "lbl_waterfall_color_settings"));
    if (ImGui::CollapsingHeader(section.c_str())) palette_row(state, fonts);
    add_space(6);
    label(fonts, TextStyle{FontRole::Proportional, kSectionLabelSize, kSectionLabel},
          text_of(state, "lbl_realtime_fft_spectrum"));
    spectrum_area(ui);
    add_space(6);
    cursor_label(ui, stored);
    waterfall_area(ui);
    // new_cursor starts empty in each frame, so the cursor disappears unless one of the areas has
    // set it during this one.
    state.scope.cursor = ui.new_cursor;
}

// The arrow keys, while the link is synchronised and this window holds the keyboard with no widget in it.
void scope_keyboard_tuning(AppState& state, shell::ViewportContext& ctx) {
    const shell::WindowInput& in = ctx.input();
    if (!state.link.synced || !in.focused || in.text_input_active) return;
    const ArrowOutcome outcome = arrow_keys(state.radio.vfo_step, arrow_keys_of(in));
    // The step is stored before tuning because both calls below read it from the state; a key
    // press that changes the step therefore takes effect at once.
    state.radio.vfo_step = outcome.step;
    if (outcome.tune_up)
        set_frequency(state, tuned_frequency(state.radio.active().hz, 1, state.radio.vfo_step));
    if (outcome.tune_down)
        set_frequency(state, tuned_frequency(state.radio.active().hz, -1, state.radio.vfo_step));
    if (outcome.repaint) ctx.repaint().request_repaint();
}

} // namespace

void scope_window_frame(AppState& state, shell::ViewportContext& ctx) {
    // Has to precede the panel: it sets scope.texture and uploads pending rows, and drawing first
    // would show the previous picture.
    process_waterfall_texture().update(state.scope, ctx.shell());
    scope_panel(state, ctx);
}

void show_scope_viewport(AppState& state, shell::ViewportContext& ctx) {
    scope_window_frame(state, ctx);
    // Keys are read after the panel is drawn, so a frequency they change appears in the next
    // frame.
    scope_keyboard_tuning(state, ctx);
}

} // namespace tavirex
