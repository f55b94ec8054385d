// The waterfall colour settings of the scope window. Nothing here saves or sends: the values go with the next
// settings save.
#include "gui/app/language/language_config.h"
#include "gui/app/waterfall.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/scope/scope_parts.h"

#include <imgui.h>
#include <string>

namespace tavirex {
namespace {

constexpr float kPaletteBoxWidth = 150;

// Returns an owned string because the ImGui calls that use it need text ending in a null.
std::string palette_name(const AppState& state, WaterfallPalette palette) {
    return std::string(tr(state.language_config, waterfall_palette_name_key(palette)));
}

// The seven names in index order; true when one was clicked, the current one included.
bool palette_choices(AppState& state) {
    ScopeState& scope = state.scope;
    // Read once before the loop, so the highlight stays on the old palette during the frame of the
    // click.
    const WaterfallPalette current = waterfall_palette_from_index(scope.waterfall_palette);
    bool chosen = false;
    for (std::uint8_t i = 0; i < kWaterfallPaletteCount; ++i) {
        const WaterfallPalette palette = waterfall_palette_from_index(i);
        // ImGui hides what follows ## but uses it for the item's identity. The index keeps entries
        // apart even if two translated names are equal: entry 3 ends in "##palette3".
        const std::string name = palette_name(state, palette) + "##palette" + std::to_string(i);
        if (ImGui::Selectable(name.c_str(), palette == current)) {
            scope.waterfall_palette = i;
            chosen = true;
        }
    }
    return chosen;
}

void palette_combo(AppState& state) {
    ImGui::TextUnformatted(std::string(tr(state.language_config, std::string_view("lbl_palette"))).c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kPaletteBoxWidth);
    // Built before the list handles a click, so the box shows a new choice from the next frame.
    const std::string shown =
        palette_name(state, waterfall_palette_from_index(state.scope.waterfall_palette));
    bool chosen = false;
    // EndCombo may be called only when BeginCombo returned true, hence its place inside the
    // branch.
    if (ImGui::BeginCombo("##scope_palette", shown.c_str())) {
        chosen = palette_choices(state);
        ImGui::EndCombo();
    }
    // Recoloured even when the current palette was picked again.
    if (chosen) render_waterfall(state.scope);
}

// Both sliders write straight into the scope state and recolour on each change, so the picture
// follows a drag. AlwaysClamp also holds values typed in with Ctrl+click to the range; without it,
// typing could go past the ends.
void scope_level_sliders(AppState& state) {
    ScopeState& scope = state.scope;
    const LanguageConfig& language = state.language_config;
    ImGui::TextUnformatted(std::string(tr(language, std::string_view("lbl_noise_threshold"))).c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::SliderFloat("##scope_threshold", &scope.waterfall_offset, kWaterfallOffsetRange.lowest,
                           kWaterfallOffsetRange.highest, "%.1f dB", ImGuiSliderFlags_AlwaysClamp))
        render_waterfall(scope);
    ImGui::SameLine();
    vertical_separator(ImGui::GetFrameHeight());
    ImGui::SameLine();
    ImGui::TextUnformatted(std::string(tr(language, std::string_view("lbl_contrast"))).c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::SliderFloat("##scope_contrast", &scope.waterfall_gain, kWaterfallGainRange.lowest,
                           kWaterfallGainRange.highest, "%.2fx", ImGuiSliderFlags_AlwaysClamp))
        render_waterfall(scope);
}

} // namespace

void palette_row(AppState& state, const shell::FontRegistry&) {
    palette_combo(state);
    add_space(4);
    scope_level_sliders(state);
}

} // namespace tavirex
