#include "gui/windows/main_bar/main_bar_panel.h"

#include "gui/widgets/fill_panel.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/lamp_looks.h"
#include "gui/windows/main_bar/main_bar.h"
#include "gui/windows/main_bar/main_bar_status.h"

#include <algorithm>
#include <imgui.h>

namespace tavirex {
namespace {

constexpr const char* kRootPanelId = "##root_panels";
constexpr float kMainBarMargin = 8;
constexpr float kMainBarMinContentHeight = 20;

ImU32 opaque(int r, int g, int b) {
    return IM_COL32(r, g, b, 255);
}

// The compact bar: the status lamp alone, centred in `width` x `height`.
void draw_compact_main_bar(const AppState& state, float width, float height) {
    const float size = compact_lamp_look(state.link.connected, state.link.synced).size;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(
        {at.x + std::max(0.0f, (width - size) / 2), at.y + std::max(0.0f, (height - size) / 2)});
    status_lamp(state);
}

} // namespace

void draw_main_bar_panel(AppState& state, shell::Shell& shell) {
    FillPanel host(kRootPanelId, {kMainBarMargin, 0});
    FilledBand bar(im_colour(kMainBarFill), kMainBarMargin, kMainBarMinContentHeight);
    if (bar_is_compact(bar.content_width()))
        draw_compact_main_bar(state, bar.content_width(), kMainBarMinContentHeight);
    else
        main_menu_bar(state, shell); // one row that does not wrap
}

void draw_title_strip_panel(shell::Shell& shell) {
    // The same host window again: its cursor continues below the main bar.
    FillPanel host(kRootPanelId, {kMainBarMargin, 0});
    fill_rest_of_window(opaque(15, 15, 20));
    const ScopedBackdrop strip(Rgba8{15, 15, 20, 255}, false); // the strip's faint title is meant so
    title_bar(shell.fonts());
}

} // namespace tavirex
