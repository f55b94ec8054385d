/*
 * Draws the band table as rows of ImGui buttons under coloured headings. The available width is
 * measured once and passed to the rows, which derive their button width from it and pick their
 * presets by row value. The driven model decides which buttons are disabled and whether the
 * VHF/UHF group appears at all. A click writes the new frequency and mode straight into the
 * application state.
 */
#include "gui/windows/bands/band_buttons.h"

#include "gui/app/language/language_config.h"
#include "gui/app/model_controls.h"
#include "gui/app/tuning.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/widgets/unavailable_control.h"
#include "gui/windows/bands/band_table.h"

#include <algorithm>
#include <imgui.h>

namespace tavirex {
namespace {

constexpr Rgba8 kHfHeading{100, 200, 255, 255};
constexpr Rgba8 kVuhfHeading{0, 230, 118, 255};
constexpr Rgba8 kCbHeading{255, 200, 100, 255};

void heading(AppState& state, const shell::FontRegistry& fonts, std::string_view key, Rgba8 colour) {
    label(fonts, TextStyle{shell::FontRole::Strong, shell::kDefaultFontSize, colour},
          tr(state.language_config, key));
    add_space(4);
}

// The buttons of one row, side by side; each is lit from the frequency as it is when drawn, so a click
// earlier in the row shows at once.
void band_row(AppState& state, const shell::FontRegistry& fonts, BandRow row, float available) {
    const float width = band_button_width(row, available);
    ImFont* face = fonts.get(shell::FontRole::Proportional, kHardwareButtonLabelSize);
    bool first = true;
    for (const BandPreset& band : kBandPresets) {
        if (band.row != row) continue;
        // Called before each button except the first, so nothing is left pending after the last
        // one and the next item starts on a new line.
        if (!first) ImGui::SameLine(0, kBandItemSpacing);
        first = false;
        const bool lacking = !band_tunable(band, driven_model(state));
        bool clicked = false;
        {
            // The guard lives only for this block, so it ends before the tooltip is handled;
            // `clicked` is declared outside to outlast it.
            const UnavailableGuard guard(lacking);
            clicked = hardware_button(band.label, band_lit(band, state.radio.active().hz), width,
                                      kBandButtonHeight, face);
        }
        unavailable_tooltip(lacking, lacking ? out_of_range_band_text(state) : std::string());
        // The second test keeps a preset the model cannot tune from being set, whatever the button
        // returned.
        if (clicked && !lacking) set_frequency_and_mode(state, band.tune, band.mode);
    }
}

void group_break(float available) {
    add_space(10);
    horizontal_separator(available, 6);
    add_space(6);
}

} // namespace

void show_band_buttons(AppState& state, const shell::FontRegistry& fonts) {
    const float available = ImGui::GetContentRegionAvail().x;
    // Only the horizontal spacing is replaced. The push is undone by the pop at the end, so a
    // return added in between would leave ImGui's style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kBandItemSpacing, ImGui::GetStyle().ItemSpacing.y));
    heading(state, fonts, "lbl_radioamateur_hf", kHfHeading);
    band_row(state, fonts, BandRow::HfFirst, available);
    add_space(6);
    band_row(state, fonts, BandRow::HfSecond, available);
    // True when at least one preset of this row can be tuned, since `band_shown` judges the row as
    // a whole. Separator, heading and buttons appear together, and single buttons may still be
    // disabled.
    if (std::any_of(kBandPresets.begin(), kBandPresets.end(), [&](const BandPreset& band) {
            return band.row == BandRow::VUhf && band_shown(band, driven_model(state));
        })) {
        group_break(available);
        heading(state, fonts, "lbl_radioamateur_vhf_uhf", kVuhfHeading);
        band_row(state, fonts, BandRow::VUhf, available);
    }
    group_break(available);
    heading(state, fonts, "lbl_cibi_pirate", kCbHeading);
    band_row(state, fonts, BandRow::Cb, available);
    add_space(6);
    band_row(state, fonts, BandRow::Pirate, available);
    ImGui::PopStyleVar();
}

} // namespace tavirex
