/*
 * Ties ImGui's disabled block to a scope and explains the greyed item on hover.
 */
#include "gui/widgets/unavailable_control.h"

#include "gui/widgets/native_tooltip.h"

#include <imgui.h>

namespace tavirex {

UnavailableGuard::UnavailableGuard(bool unavailable) : unavailable_(unavailable) {
    if (unavailable_) ImGui::BeginDisabled();
}

UnavailableGuard::~UnavailableGuard() {
    // Begin and end must balance, so the flag kept from construction decides both.
    if (unavailable_) ImGui::EndDisabled();
}

void unavailable_tooltip(bool unavailable, std::string_view text) {
    // Without this flag a disabled item never counts as hovered.
    if (unavailable && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) native_tooltip(text);
}

} // namespace tavirex
