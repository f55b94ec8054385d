#include "gui/widgets/spinner.h"

#include <cmath>
#include <imgui.h>
#include <numbers>

namespace tavirex {
namespace {

constexpr int kArcSegments = 24;
constexpr double kTurnsPerSecond = 1.0;

} // namespace

void spinner(float size, RepaintHandle& repaint) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const float radius = size / 2 - 1;
    const ImVec2 centre(top_left.x + size / 2, top_left.y + size / 2);
    // The arc turns and breathes: its start follows the clock, its length swings between a quarter and
    // three quarters of a turn.
    const double now = ImGui::GetTime();
    constexpr double kTau = 2 * std::numbers::pi;
    const double start = now * kTurnsPerSecond * kTau;
    const double length = kTau * (0.5 + 0.25 * std::sin(now * 2));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, radius, static_cast<float>(start), static_cast<float>(start + length),
                    kArcSegments);
    draw->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, std::max(1.5f, size / 8));
    repaint.request_repaint();
}

} // namespace tavirex
