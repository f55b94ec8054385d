/*
 * Passes the drawing on to the view functions, adding only the centring of the lone lamp.
 */
#include "gui/frame/main_bar_contents.h"

#include "gui/view/lamp_looks.h"
#include "gui/view/main_bar.h"

#include <algorithm>
#include <imgui.h>

namespace tavirex {

void draw_main_bar_row(AppState& state, shell::Shell& shell) {
    main_menu_bar(state, shell);
}

void draw_compact_main_bar(const AppState& state, float width, float height) {
    const float size = compact_lamp_look(state.connected, state.synced).size;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // A lamp of 12 in a width of 40 starts 14 from the left; a lamp larger than the area starts at
    // the cursor.
    ImGui::SetCursorScreenPos(
        {at.x + std::max(0.0f, (width - size) / 2), at.y + std::max(0.0f, (height - size) / 2)});
    status_lamp(state);
}

void draw_title_strip(shell::Shell& shell) {
    title_bar(shell.fonts());
}

} // namespace tavirex
