/*
 * Opens an undecorated ImGui window over a given rectangle for the lifetime of a Panel object,
 * whose destructor closes it.
 */
#include "gui/shell/panel.h"

#include <imgui.h>

namespace tavirex::shell {

Panel::Panel(const char* id, Rect area, const PanelFrame& frame) {
    ImGui::SetNextWindowPos({area.min.x, area.min.y});
    ImGui::SetNextWindowSize({area.width(), area.height()});
    int pushed_colours = 0;
    // ImGui takes the channels separately: 0x102030 becomes red 16, green 32, blue 48.
    if (frame.fill_rgb) {
        const std::uint32_t c = *frame.fill_rgb;
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 0xFF));
        ++pushed_colours;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {frame.padding, frame.padding});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The wheel tunes in the operating windows: it must never also scroll the panel under the content.
    constexpr ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin(id, nullptr, flags);
    // Begin has already taken these values, so popping here keeps them from windows opened inside
    // the panel. The counts must match the pushes above.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(pushed_colours);
}

Panel::~Panel() {
    // ImGui wants End whatever Begin returned, so that result is not kept.
    ImGui::End();
}

Rect whole_window() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return Rect{{0.0f, 0.0f}, {size.x, size.y}};
}

} // namespace tavirex::shell
