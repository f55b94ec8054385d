/*
 * Keeps a stack per thread of what lies behind the labels and picks each label's colour from the
 * innermost entry. ScopedBackdrop pushes on construction and pops on destruction, so backdrops
 * must close in the reverse order of opening, as local variables do. With none open, the window
 * background counts as a themed backdrop.
 */
#include "gui/widgets/label_colour.h"

#include "gui/theme/text_contrast.h"
#include "gui/widgets/im_colour.h"

#include <cmath>
#include <vector>

namespace tavirex {
namespace {

struct Backdrop {
    Rgba8 fill;
    bool themed;
};

// The GUI thread's open backdrops, innermost last.
std::vector<Backdrop>& backdrops() {
    thread_local std::vector<Backdrop> stack;
    return stack;
}

// Clamps before scaling, so the cast can't overflow, and rounds instead of cutting: 0.5 gives
// 127.5 and so 128.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
}

Rgba8 style_colour(ImGuiCol slot) {
    const ImVec4& c = ImGui::GetStyle().Colors[slot];
    return Rgba8{byte(c.x), byte(c.y), byte(c.z), 255};
}

} // namespace

ScopedBackdrop::ScopedBackdrop(Rgba8 fill, bool themed) {
    backdrops().push_back({fill, themed});
}

ScopedBackdrop::~ScopedBackdrop() {
    backdrops().pop_back();
}

Rgba8 selected_row_backdrop() {
    const ImVec4& tint = ImGui::GetStyle().Colors[ImGuiCol_Header];
    const ImVec4& window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // Blends each channel by the tint's alpha. At alpha 0.25, a tint of 1.0 over a window of 0.2
    // gives 0.25 + 0.15 = 0.4, stored as 102.
    const auto over = [a = tint.w](float t, float w) { return byte(t * a + w * (1 - a)); };
    return Rgba8{over(tint.x, window.x), over(tint.y, window.y), over(tint.z, window.z), 255};
}

Rgba8 label_colour(Rgba8 fixed) {
    const std::vector<Backdrop>& open = backdrops();
    const Backdrop backdrop = open.empty() ? Backdrop{style_colour(ImGuiCol_WindowBg), true} : open.back();
    // A fixed fill (the main bar's strip) is the same in every theme: its labels were chosen for it.
    if (!backdrop.themed) return fixed;
    return legible_text_colour(fixed, backdrop.fill);
}

ImU32 label_im_colour(Rgba8 fixed) {
    return im_colour(label_colour(fixed));
}

} // namespace tavirex
