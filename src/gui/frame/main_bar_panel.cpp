/*
 * Draws the main bar and the title strip into one host window, opened twice under the same id. The
 * bar must be drawn first, because the strip fills what is left of the window.
 */
#include "gui/frame/main_bar_panel.h"

#include "gui/frame/fill_panel.h"
#include "gui/frame/main_bar_contents.h"
#include "gui/view/main_bar_status.h"

namespace tavirex {
namespace {

constexpr const char* kRootPanelId = "##root_panels";
constexpr float kMainBarMargin = 8;
constexpr float kMainBarMinContentHeight = 20;

ImU32 opaque(int r, int g, int b) {
    return IM_COL32(r, g, b, 255);
}

} // namespace

void draw_main_bar_panel(AppState& state, shell::Shell& shell) {
    FillPanel host(kRootPanelId, {kMainBarMargin, 0});
    // Declared after the host, so it is destroyed first, while the host still exists.
    FilledBand bar(opaque(20, 20, 25), kMainBarMargin, kMainBarMinContentHeight);
    if (bar_is_compact(bar.content_width()))
        draw_compact_main_bar(state, bar.content_width(), kMainBarMinContentHeight);
    else
        draw_main_bar_row(state, shell);
}

void draw_title_strip_panel(shell::Shell& shell) {
    // The same host window again: its cursor continues below the main bar.
    FillPanel host(kRootPanelId, {kMainBarMargin, 0});
    fill_rest_of_window(opaque(15, 15, 20));
    draw_title_strip(shell);
}

} // namespace tavirex
