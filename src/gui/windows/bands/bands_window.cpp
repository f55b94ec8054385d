/*
 * Stacks two full-width cards in one column: the tabs, then the probable stations. The tab card
 * draws its labels first and its content second; they share state.ui.bands_tab, which a click on a
 * label writes and the content reads later in the same frame, so a switch shows at once. The tab
 * content scrolls within a child window, while the stations card is drawn straight into its frame
 * and given the wall clock and a way to open web addresses.
 */
#include "gui/windows/bands/bands_window.h"

#include "gui/app/language/language_config.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/bands/band_buttons.h"
#include "gui/windows/bands/band_table.h"
#include "gui/windows/bands/memory_tabs.h"
#include "gui/windows/bands/probable_stations.h"

#include <array>
#include <cfloat>
#include <chrono>
#include <fmt/format.h>
#include <imgui.h>
#include <string>

namespace tavirex {
namespace {

constexpr float kCardGap = 10;
constexpr float kTabScrollHeight = 240;

// Moves the cursor sideways and keeps its height. ImGui returns to the window's own left edge
// after an item, so this is called again before each new line inside a card.
void start_row(float left) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
}

// Three selectable labels in a row that wraps onto the next line when the card is too narrow.
void tab_bar(AppState& state, float left, float width) {
    const LanguageConfig& language = state.language_config;
    const std::string bands =
        fmt::format("{} {}", tr(language, std::string_view("tab_bands")),
                    band_mark_shown(state.radio.active().hz, driven_model(state)) ? "★" : "");
    const std::array<std::string, 3> labels{bands, std::string(tr(language, std::string_view("tab_mem"))),
                                            std::string(tr(language, std::string_view("tab_eibi")))};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const ImVec2 size = ImGui::CalcTextSize(labels[i].c_str());
        // SameLine comes first because it moves the cursor to where the label would start, which
        // is what the width test needs. With left 10 and width 200, a 40-wide label starting at
        // 180 would end at 220, past 210, so it wraps.
        if (i > 0) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + size.x > left + width) {
                ImGui::NewLine();
                start_row(left);
            }
        }
        // The index keeps the three items apart even if two translations happen to be the same
        // text.
        ImGui::PushID(static_cast<int>(i));
        // The explicit size limits the item to its text; with a zero width a Selectable fills the
        // rest of the line and leaves no room for its neighbours.
        if (ImGui::Selectable(labels[i].c_str(), state.ui.bands_tab == i, 0, size))
            state.ui.bands_tab = static_cast<std::uint8_t>(i);
        ImGui::PopID();
    }
}

// The scroll area keeps the card's width; its height follows the content up to its limit.
void selected_tab(AppState& state, shell::ViewportContext& ctx, float width) {
    const shell::FontRegistry& fonts = ctx.fonts();
    // Applies to the next window, so it must stay directly before BeginChild. Content 500 points
    // high gives a child of 240 that scrolls, and a single line still gives 64.
    ImGui::SetNextWindowSizeConstraints(ImVec2(64, 64), ImVec2(FLT_MAX, kTabScrollHeight));
    if (ImGui::BeginChild("##bands_tab_scroll", ImVec2(width, 0), ImGuiChildFlags_AutoResizeY)) {
        switch (state.ui.bands_tab) {
        case 1:
            show_memories_tab(state, fonts);
            break;
        case 2:
            show_eibi_tab(state, fonts, ctx.shell().repaint_handle());
            break;
        // Index 0 lands here, and so does an index past the last tab, so the card is never left
        // empty.
        default:
            show_band_buttons(state, fonts);
            break;
        }
    }
    // ImGui requires EndChild whatever BeginChild returned, hence its place outside the condition.
    ImGui::EndChild();
}

void tabs_card(AppState& state, shell::ViewportContext& ctx, float width) {
    CardFrame card(operating_card_look(), width);
    const float left = card.content_left();
    const float inner = card.content_width();
    start_row(left);
    tab_bar(state, left, inner);
    start_row(left);
    horizontal_separator(inner, 6);
    start_row(left);
    selected_tab(state, ctx, inner);
    card.end();
}

void stations_card(AppState& state, const shell::FontRegistry& fonts, float width) {
    CardFrame card(operating_card_look(), width);
    start_row(card.content_left());
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const ProbableStationsPort port{std::chrono::duration_cast<std::chrono::seconds>(now).count(),
                                    open_url_in_background};
    show_probable_stations(state, fonts, port, card.content_width());
    card.end();
}

} // namespace

void show_bands_viewport(AppState& state, shell::ViewportContext& ctx) {
    // Both values are read before the first card moves the cursor, so the second card gets the
    // same left edge and width.
    const float left = ImGui::GetCursorScreenPos().x;
    const float width = ImGui::GetContentRegionAvail().x;
    tabs_card(state, ctx, width);
    add_space(kCardGap);
    start_row(left);
    stations_card(state, ctx.fonts(), width);
}

} // namespace tavirex
