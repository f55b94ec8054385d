#pragma once
// A framed box around a group of widgets: a small inner margin, the theme's border, as wide as its content.

#include <imgui.h>

namespace tavirex {

inline constexpr float kGroupBoxMargin = 6.0f;

// Draws `body` inside the frame at the cursor; the cursor then stands below the frame.
template <class Body> void group_box(Body body) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(top_left.x + kGroupBoxMargin, top_left.y + kGroupBoxMargin));
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    const ImVec2 inner = ImGui::GetItemRectMax();
    const ImVec2 bottom_right(inner.x + kGroupBoxMargin, inner.y + kGroupBoxMargin);
    ImGui::GetWindowDrawList()->AddRect(top_left, bottom_right, ImGui::GetColorU32(ImGuiCol_Border),
                                        ImGui::GetStyle().FrameRounding);
    ImGui::SetCursorScreenPos(top_left);
    ImGui::Dummy(ImVec2(bottom_right.x - top_left.x, bottom_right.y - top_left.y));
}

} // namespace tavirex
