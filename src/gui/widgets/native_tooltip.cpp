/*
 * Chooses a tooltip's route by whether a shell viewport is current.
 */
#include "gui/widgets/native_tooltip.h"

#include "gui/shell/shell.h"

#include <imgui.h>

namespace tavirex {

void native_tooltip(std::string_view text) {
    if (shell::ViewportContext* viewport = shell::current_viewport()) {
        viewport->shell().show_tooltip(text);
        return;
    }
    // The precision bounds a view that may lack a closing zero, and percent signs in the text stay
    // literal.
    ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void item_tooltip(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip)) native_tooltip(text);
}

} // namespace tavirex
