/*
 * Opens a borderless host window over the main viewport's work area and paints fills behind
 * content in it. FillPanel and FilledBand work by scope, the constructor opening and the
 * destructor closing, so a band must be destroyed before the panel that holds it. A band's height
 * is unknown until its content is drawn, so its fill is painted last, on a lower layer.
 */
#include "gui/widgets/fill_panel.h"

#include <algorithm>

namespace tavirex {
namespace {

// ImGui's own shifts are used because the channel order of a packed colour depends on how ImGui is
// configured; each cast keeps the low 8 bits.
Rgba8 rgba_of(ImU32 c) {
    return Rgba8{
        static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
        static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

} // namespace

FillPanel::FillPanel(const char* id, ImVec2 padding, ImU32 fill, PanelScroll scroll) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Set without a condition, so the panel follows the native window on every frame.
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // NoDecoration also removes the scroll bar, so the vertical variant names the other flags one
    // by one to keep it.
    const ImGuiWindowFlags decoration =
        scroll == PanelScroll::Vertical
            ? ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse
            : ImGuiWindowFlags_NoDecoration;
    const ImGuiWindowFlags flags = decoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (fill != 0) ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::Begin(id, nullptr, flags);
    if (fill != 0) ImGui::PopStyleColor();
    // Begin has taken these values by now; popping them here keeps windows opened inside the panel
    // from inheriting them. The count must match the pushes above.
    ImGui::PopStyleVar(3);
}

FillPanel::~FillPanel() {
    // ImGui wants an End for each Begin, whatever Begin returned, so there is no condition.
    ImGui::End();
}

FilledBand::FilledBand(ImU32 fill, float margin, float min_content_height)
    : fill_(fill), backdrop_(rgba_of(fill), false), margin_(margin), min_content_height_(min_content_height),
      top_left_(ImGui::GetWindowPos().x, ImGui::GetCursorScreenPos().y),
      content_width_(std::max(0.0f, ImGui::GetContentRegionAvail().x)) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // This is the draw list's own splitter, which cannot be split twice at once, so bands must not
    // be nested in one window.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1); // content above; the fill goes behind once its height is known
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({cursor.x, cursor.y + margin_});
    ImGui::BeginGroup();
}

FilledBand::~FilledBand() {
    ImGui::EndGroup();
    // A minimum of 30 and a margin of 8 make a band of 46 from content 20 high.
    const float height = std::max(min_content_height_, ImGui::GetItemRectSize().y) + 2 * margin_;
    const ImVec2 bottom_right{top_left_.x + ImGui::GetWindowWidth(), top_left_.y + height};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(top_left_, bottom_right, fill_);
    draw->ChannelsMerge();
    // The start position is relative to the window, so the window's position is added. The empty
    // dummy is an item at the new cursor, which makes the window's extent include the bottom
    // margin.
    ImGui::SetCursorScreenPos({ImGui::GetCursorStartPos().x + ImGui::GetWindowPos().x, bottom_right.y});
    ImGui::Dummy({0, 0});
}

// Only paints and leaves the cursor alone, so content drawn afterwards lies on top of the fill.
void fill_rest_of_window(ImU32 fill) {
    const ImVec2 from = ImGui::GetCursorScreenPos();
    const ImVec2 window_pos = ImGui::GetWindowPos();
    const ImVec2 window_size = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(
        {window_pos.x, from.y}, {window_pos.x + window_size.x, window_pos.y + window_size.y}, fill);
}

} // namespace tavirex
