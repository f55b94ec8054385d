#include "gui/widgets/unavailable_control.h"

#include <imgui.h>

namespace tavirex {

UnavailableGuard::UnavailableGuard(bool unavailable) : unavailable_(unavailable) {
    if (unavailable_) ImGui::BeginDisabled();
}

UnavailableGuard::~UnavailableGuard() {
    if (unavailable_) ImGui::EndDisabled();
}

void unavailable_tooltip(bool unavailable, std::string_view text) {
    if (unavailable && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

} // namespace tavirex
