#include "gui/windows/help/help_window.h"

#include "gui/app/info_text.h"
#include "gui/app/language/language_config.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/help/info_reload.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fmt/format.h>
#include <imgui.h>

namespace tavirex {
namespace {

// The text's height wrapped at `width` in `font`: the scroll area is that tall up to its maximum.
float wrapped_height(ImFont* font, std::string_view text, float width) {
    const ImVec2 size =
        font->CalcTextSizeA(font->FontSize, FLT_MAX, width, text.data(), text.data() + text.size());
    // An empty text still takes a line, as the label does.
    return std::ceil(std::max(size.y, font->FontSize));
}

void text_area(const std::string& text, const shell::FontRegistry& fonts, float width) {
    const shell::ScopedFont font(fonts, shell::FontRole::Monospace, kInfoTextFontSize);
    shell::note_drawn_text(text);
    const float height = std::min(wrapped_height(ImGui::GetFont(), text, width), kInfoTextMaxHeight);
    // The child has no padding, so its text wraps at the width measured above (less the scroll bar, when
    // the text is too tall and scrolls anyway).
    if (ImGui::BeginChild("##info_text_scroll", ImVec2(width, height))) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
    }
    ImGui::EndChild();
}

} // namespace

void info_panel(const ConfigUi& ui) {
    const LanguageConfig& language = ui.state.language_config;
    const std::string text =
        fmt::format("{}##reload_info", tr(language, std::string_view("btn_reload_info")));
    // Read in the frame of the click; the area shows the new text from the next frame.
    if (ImGui::Button(text.c_str())) (void)reload_info_text(ui.state.ui.info_text, kInfoTextFile);
    ImGui::SameLine();
    note(ui, tr(language, std::string_view("lbl_info_edit_note")), 11);
}

void info_text_panel(AppState& state, const shell::FontRegistry& fonts, float width) {
    // A zero size would make the toolkit fill the rest of the window.
    const float area_width = std::max(width, 1.0f);
    text_area(state.ui.info_text, fonts, area_width);
    add_space(10);
    info_panel(ConfigUi{state, fonts, area_width});
}

void show_help_viewport(AppState& state, shell::ViewportContext& ctx) {
    info_text_panel(state, ctx.fonts(), ImGui::GetContentRegionAvail().x);
}

} // namespace tavirex
