// The shell's tooltip window: a text asked for by a window's body, drawn in a native tooltip window of its
// own beside the pointer, so it is never cut by the edge of the window it belongs to.

#include "gui/shell/fonts/glyph_demand.h"
#include "gui/shell/shell_impl.h"
#include "gui/shell/tooltip_placement.h"

#include <cfloat>
#include <cmath>
#include <imgui.h>

namespace tavirex::shell {

namespace {

// Never shown to the operator (the window has no frame); names the window for the window system's tools.
constexpr const char* kTooltipTitle = "Infobulle";

void draw_tooltip(std::string_view text) {
    note_drawn_text(text); // a character the atlas lacks is baked in, and the tooltip built again with it
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_PopupBg]);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, style.PopupBorderSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("##tooltip", nullptr, kFlags))
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

} // namespace

void ShellImpl::show_tooltip(std::string_view text) {
    if (!in_frame_ || text.empty()) return;
    NativeWindow* owner = find_context(ImGui::GetCurrentContext());
    if (owner == nullptr || !owner->frame_running || owner->id() == kTooltipViewportId) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&mouse) || !owner->input().inner_rect) return;
    // The size the tooltip window's own frame gives the text, in the font it draws with.
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* font = fonts_.default_font();
    const ImVec2 text_size =
        font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    const Vec2 size{std::ceil(text_size.x + 2 * style.WindowPadding.x),
                    std::ceil(text_size.y + 2 * style.WindowPadding.y)};
    const Vec2 origin = owner->input().inner_rect->min;
    tooltip_asked_ =
        TooltipRequest{owner->id(), std::string(text), {origin.x + mouse.x, origin.y + mouse.y}, size};
}

void ShellImpl::show_tooltip_window() {
    if (tooltip_asked_) {
        tooltip_ = std::move(tooltip_asked_);
    } else if (tooltip_) {
        // A window whose body did not run keeps its picture, and with it its tooltip.
        const NativeWindow* owner = find(tooltip_->owner);
        if (owner == nullptr || !owner->shown_this_frame || owner->body_ran) tooltip_.reset();
    }
    tooltip_asked_.reset();
    if (!tooltip_) return; // not shown in this frame: closed with the other windows not shown
    ViewportOptions options;
    options.title = kTooltipTitle;
    const std::vector<DisplayArea> screens = displays();
    options.position = place_tooltip(tooltip_->pointer, tooltip_->size, screens);
    options.inner_size = tooltip_->size;
    options.resizable = false;
    options.always_on_top = true;
    options.minimize_button = false;
    options.tooltip = true;
    // A new text is drawn at once; the same one keeps the window's picture.
    if (NativeWindow* window = find(kTooltipViewportId);
        window != nullptr && tooltip_drawn_ != tooltip_->text)
        window->event_arrived = true;
    const std::string& text = tooltip_->text;
    show_viewport(kTooltipViewportId, options, [&text](ViewportContext&) { draw_tooltip(text); });
    tooltip_drawn_ = text;
}

} // namespace tavirex::shell
