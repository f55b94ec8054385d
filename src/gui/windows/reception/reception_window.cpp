/*
 * Draws three cards, one below the other, afresh on each ImGui frame from the state passed in.
 * show_reception_viewport bundles the state and the fonts, reception_panel places the cards, and
 * each card starts its rows at a left edge read before the first one. Which button is lit comes
 * from the state, and a click goes to a choose or toggle function, so nothing is kept here between
 * frames. The order of calls matters, because SameLine and start_row both work from where the last
 * item left the ImGui cursor.
 */
#include "gui/windows/reception/reception_window.h"

#include "gui/app/language/language_config.h"
#include "gui/app/model_controls.h"
#include "gui/app/reception_actions.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/meter_bars.h"
#include "gui/widgets/meter_scale.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/widgets/unavailable_control.h"
#include "gui/windows/reception/reception_layout.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr Rgba8 kTitleColour{100, 200, 255, 255};
constexpr float kCardGap = 10;

// Lives for one frame only and owns nothing. A const ReceptionUi still gives a writable AppState,
// since const does not reach through a reference member; the button helpers rely on this to change
// the state.
struct ReceptionUi {
    AppState& state;
    const shell::FontRegistry& fonts;
};

// The text is a view, so it must outlive the table; the tables below use string literals. The
// value is compared with the radio's current value and is also what a click returns.
struct SelectorChoice {
    std::string_view text;
    std::uint8_t value;
};
using SelectorChoices = std::array<SelectorChoice, 3>;

constexpr SelectorChoices kPreampChoices{{{"OFF", 0}, {"AMP1", 1}, {"AMP2", 2}}};
// These values start at 1, unlike the preamp's, so an AGC value of 0 in the state lights none of
// the three buttons.
constexpr SelectorChoices kAgcChoices{{{"FAST", 1}, {"MID", 2}, {"SLOW", 3}}};

ImFont* button_face(const ReceptionUi& ui) {
    return ui.fonts.get(FontRole::Proportional, kHardwareButtonLabelSize);
}

std::string_view text_of(const ReceptionUi& ui, std::string_view key) {
    return tr(ui.state.language_config, key);
}

// ImGui starts a new line at the window's own left edge, not at the card's, so each row has to set
// x again. The y is kept, so add_space calls made before this still count.
void start_row(float left) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
}

void card_title(const ReceptionUi& ui) {
    label(ui.fonts, TextStyle{FontRole::Strong, shell::kDefaultFontSize, kTitleColour},
          text_of(ui, "lbl_reception"));
}

// The row label, centred in a box of the label width and the button height.
ImFont* label_face(const ReceptionUi& ui) {
    return ui.fonts.get(FontRole::Proportional, shell::kDefaultFontSize);
}

// Measures with the same font and size that row_label draws with; otherwise the centring and the
// shared column width would be off. FLT_MAX and a wrap width of 0 keep the text on one line, and
// the explicit end is needed because a string_view need not end in a null.
ImVec2 label_size(const ReceptionUi& ui, std::string_view text) {
    return label_face(ui)->CalcTextSizeA(shell::kDefaultFontSize, FLT_MAX, 0.0f, text.data(),
                                         text.data() + text.size());
}

void row_label(const ReceptionUi& ui, std::string_view text, float label_width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Drawing through the draw list does not move the cursor, so this empty item takes up the box
    // and lets the SameLine that follows put the first button to its right. The position must be
    // read before it.
    ImGui::Dummy(ImVec2(label_width, kReceptionButtonHeight));
    ImFont* font = label_face(ui);
    const char* end = text.data() + text.size();
    const ImVec2 size = label_size(ui, text);
    // A text 40 wide and 14 high in a box of 54 by 22 starts 7 points in and 4 points down.
    const ImVec2 pos(at.x + (label_width - size.x) / 2, at.y + (kReceptionButtonHeight - size.y) / 2);
    ImGui::GetWindowDrawList()->AddText(font, shell::kDefaultFontSize, pos, ImGui::GetColorU32(ImGuiCol_Text),
                                        text.data(), end);
}

// A selector row's buttons after its label; returns the value clicked, if any. A value the driven model
// does not take for `kind` is greyed.
std::optional<std::uint8_t> selector_buttons(const ReceptionUi& ui, const SelectorChoices& choices,
                                             std::uint8_t current, float button_width,
                                             RadioCommandKind kind) {
    // Stays empty when nothing was clicked. A click on the button already lit also returns its
    // value, so the caller's choose function runs again for it.
    std::optional<std::uint8_t> clicked;
    for (const SelectorChoice& choice : choices) {
        ImGui::SameLine(0, kReceptionItemSpacing);
        // Asked for each value and not once for the row, so one choice can be greyed while its
        // neighbours stay usable.
        const bool lacking = !control_value_available(ui.state, kind, choice.value);
        {
            // The inner braces end the guard right after the button, so the tooltip call below
            // runs outside it.
            const UnavailableGuard guard(lacking);
            if (hardware_button(choice.text, current == choice.value, button_width, kReceptionButtonHeight,
                                button_face(ui)))
                clicked = choice.value;
        }
        unavailable_tooltip(lacking, lacking ? lacking_model_text(ui.state) : std::string());
    }
    return clicked;
}

// The filter belongs to the active VFO state, not to the radio as a whole, and its numbers 1 to 3
// are the button numbers; another number lights no button. This row has no availability check,
// which is why it does not go through selector_buttons.
void filter_buttons(const ReceptionUi& ui, std::string_view row_label_text, float label_width,
                    AppState& state, float button_width) {
    row_label(ui, row_label_text, label_width);
    for (std::uint8_t n = 1; n <= 3; ++n) {
        ImGui::SameLine(0, kReceptionItemSpacing);
        const std::string text = fmt::format("FIL{}", n);
        if (hardware_button(text, state.radio.active().filter == n, button_width, kReceptionButtonHeight,
                            button_face(ui)))
            choose_filter(state, n);
    }
}

// The label has to come first, because selector_buttons opens each button with SameLine. The
// current value is passed as a copy and the choice is applied after the row is drawn, so a click
// shows in the next frame.
void preamp_buttons(const ReceptionUi& ui, std::string_view row_label_text, float label_width,
                    AppState& state, float button_width) {
    row_label(ui, row_label_text, label_width);
    if (const auto value = selector_buttons(ui, kPreampChoices, state.radio.preamp, button_width,
                                            RadioCommandKind::SetPreamp))
        choose_preamp(state, *value);
}

void agc_buttons(const ReceptionUi& ui, std::string_view row_label_text, float label_width, AppState& state,
                 float button_width) {
    row_label(ui, row_label_text, label_width);
    if (const auto value =
            selector_buttons(ui, kAgcChoices, state.radio.agc, button_width, RadioCommandKind::SetAgc))
        choose_agc(state, *value);
}

// One on/off switch of the parameter `kind`; greyed, with its reason, when the driven model lacks it.
struct SwitchButton {
    // A language key, looked up when the button is drawn, not the text itself.
    std::string_view key;
    // Copied from the radio state when the row is built, so toggling does not change the look
    // until the next frame.
    bool on;
    void (*toggle)(AppState&);
    RadioCommandKind kind;
};

// Availability is asked for the control as a whole, unlike in the selector rows, where it is asked
// for each value.
void switch_button(const ReceptionUi& ui, const SwitchButton& button, float button_width) {
    const bool lacking = !control_available(ui.state, button.kind);
    {
        const UnavailableGuard guard(lacking);
        if (hardware_button(text_of(ui, button.key), button.on, button_width, kReceptionButtonHeight,
                            button_face(ui)))
            button.toggle(ui.state);
    }
    unavailable_tooltip(lacking, lacking ? lacking_model_text(ui.state) : std::string());
}

// Two on/off switches side by side.
void switch_pair(const ReceptionUi& ui, const SwitchButton& first, const SwitchButton& second,
                 float button_width) {
    switch_button(ui, first, button_width);
    ImGui::SameLine(0, kReceptionItemSpacing);
    switch_button(ui, second, button_width);
}

void nb_nr_buttons(const ReceptionUi& ui, AppState& state, float button_width) {
    switch_pair(
        ui, {"btn_nb", state.radio.noise_blanker, toggle_noise_blanker, RadioCommandKind::SetNoiseBlanker},
        {"btn_nr", state.radio.noise_reduction, toggle_noise_reduction, RadioCommandKind::SetNoiseReduction},
        button_width);
}

void att_tuner_buttons(const ReceptionUi& ui, AppState& state, float button_width) {
    switch_pair(ui, {"btn_att", state.radio.attenuator, toggle_attenuator, RadioCommandKind::SetAttenuator},
                {"btn_tuner", state.radio.tuner, toggle_tuner, RadioCommandKind::SetTuner}, button_width);
}

// The colon is part of the returned text, so the column width measured from it has room for the
// colon too.
std::string row_label_of(const ReceptionUi& ui, std::string_view key) {
    return fmt::format("{}:", text_of(ui, key));
}

void reception_card(const ReceptionUi& ui, float width) {
    AppState& state = ui.state;
    CardFrame card(operating_card_look(), width);
    const float left = card.content_left();
    card_title(ui);
    add_space(8);
    const float inner = card.content_width();
    // The three labels are kept as locals because they are used twice: measured for the column,
    // then drawn through views of the same strings.
    const std::string filter_label = row_label_of(ui, "lbl_filter");
    const std::string preamp_label = row_label_of(ui, "lbl_pamp");
    const std::string agc_label = row_label_of(ui, "lbl_agc");
    // One width for all three rows keeps their buttons in line. A widest text of 60 gives 64 with
    // the margins; one of 45 gives 49 and so falls back to 54.
    const float label_width = reception_label_width(std::max(
        {label_size(ui, filter_label).x, label_size(ui, preamp_label).x, label_size(ui, agc_label).x}));
    // With an inner width of 300 and a label column of 54 this gives 76, and 54 + 3 * (6 + 76)
    // fills the 300.
    const float selector = selector_button_width(inner, label_width);
    start_row(left);
    filter_buttons(ui, filter_label, label_width, state, selector);
    add_space(6);
    start_row(left);
    preamp_buttons(ui, preamp_label, label_width, state, selector);
    add_space(6);
    start_row(left);
    agc_buttons(ui, agc_label, label_width, state, selector);
    add_space(8);
    start_row(left);
    horizontal_separator(inner, 6);
    add_space(8);
    // With an inner width of 300 this gives 145; two buttons and the gap take 296.
    const float switch_width = switch_button_width(inner);
    start_row(left);
    nb_nr_buttons(ui, state, switch_width);
    add_space(6);
    start_row(left);
    att_tuner_buttons(ui, state, switch_width);
    card.end();
}

void meter_card(const ReceptionUi& ui, float width) {
    const AppState& s = ui.state;
    CardFrame card(operating_card_look(), width);
    const float left = card.content_left();
    const float inner = card.content_width();
    card_title(ui);
    add_space(6);
    if (!s.radio.ptt) {
        start_row(left);
        // The scale depends on the driven model, so the same raw reading can fill a different
        // share on another one. Bar, colour and text all use this one scale and so agree.
        const SMeterScale scale = radio_model_info(driven_model(s)).s_meter;
        meter_bar(ui.fonts,
                  {text_of(ui, "lbl_audio_in"), reading_share(s.radio.meter_s, scale.s9_plus_60),
                   s_meter_colour(s.radio.meter_s, scale.s9_plus_60),
                   s_meter_text_on(s.radio.meter_s, scale.s9, scale.s9_plus_60)},
                  inner);
    } else {
        // Rated power depends on both the model and the active frequency. It goes only into the
        // power text; the bar's length comes from the meter reading alone.
        const float rated = rated_power_watts(driven_model(s), s.radio.active().hz);
        const std::array<MeterBar, 4> bars{{
            {text_of(ui, "lbl_audio_out"), power_share(s.radio.meter_power), Rgba8{255, 110, 64, 255},
             power_text(s.radio.meter_power, rated)},
            {"SWR", reading_share(s.radio.meter_swr, 120), Rgba8{245, 0, 87, 255},
             swr_text(s.radio.meter_swr)},
            {"ALC", reading_share(s.radio.meter_alc, 120), Rgba8{41, 182, 246, 255},
             alc_text(s.radio.meter_alc)},
            {"Compression", reading_share(s.radio.meter_comp, 210), Rgba8{255, 235, 59, 255},
             comp_text(s.radio.meter_comp)},
        }};
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // The gap goes between bars only, as the space under the title is already added: four
            // bars get three gaps.
            if (i > 0) add_space(6);
            start_row(left);
            meter_bar(ui.fonts, bars[i], inner);
        }
    }
    card.end();
}

// The button is lit while the gains window is shown, so it also tells whether a click will open or
// close it.
void settings_toggle_button(const ReceptionUi& ui, const LanguageConfig& language, bool shown, float width) {
    if (hardware_button(tr(language, std::string_view("menu_settings")), shown, width, kGainsButtonHeight,
                        button_face(ui)))
        toggle_gains_window(ui.state);
}

void gains_card(const ReceptionUi& ui, float width) {
    CardFrame card(operating_card_look(), width);
    settings_toggle_button(ui, ui.state.language_config, ui.state.settings.shown[Window::Gains],
                           card.content_width());
    card.end();
}

void reception_panel(const ReceptionUi& ui, float measured_width) {
    // Read before the first card is drawn, as the cursor moves with it; the later cards line up on
    // this value.
    const float left = ImGui::GetCursorScreenPos().x;
    reception_card(ui, measured_width);
    add_space(kCardGap);
    start_row(left);
    meter_card(ui, measured_width);
    add_space(kCardGap);
    start_row(left);
    gains_card(ui, measured_width);
}

void meter_window_frame(const ReceptionUi& ui) {
    // The full width left in the window is read once here and given to all three cards, so their
    // edges match.
    reception_panel(ui, ImGui::GetContentRegionAvail().x);
}

} // namespace

void show_reception_viewport(AppState& state, shell::ViewportContext& ctx) {
    meter_window_frame(ReceptionUi{state, ctx.fonts()});
}

} // namespace tavirex
