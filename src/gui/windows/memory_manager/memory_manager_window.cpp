/*
 * Bundles the state, the fonts and the available width into one ConfigUi and draws both panels
 * from it.
 */
#include "gui/windows/memory_manager/memory_manager_window.h"

#include "gui/windows/memory_manager/memory_form_panel.h"
#include "gui/windows/memory_manager/memory_list_panel.h"

#include <imgui.h>

namespace tavirex {

void memory_manager_panel(const ConfigUi& ui) {
    // Drawn before the list, so a memory loaded by a row's modify button shows here in the next
    // frame.
    memory_form_panel(ui);
    memory_list_section(ui);
}

void show_memory_manager_viewport(AppState& state, shell::ViewportContext& ctx) {
    memory_manager_panel(ConfigUi{state, ctx.fonts(), ImGui::GetContentRegionAvail().x});
}

} // namespace tavirex
