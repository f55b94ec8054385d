/*
 * Draws a slider for each entry of `kGainSliders`, working directly on the radio's level bytes. An
 * invisible ImGui button supplies the pressing and hovering of each bar, and the window's draw
 * list paints the picture over the button's rectangle. A press writes the level through a
 * reference and raises `changed`, on which `gains_panel` calls `apply_gain_change` once the slider
 * is finished. The close button only clears the window's shown flag.
 */
#include "gui/windows/gains/gains_window.h"

#include "gui/app/gain_sliders.h"
#include "gui/app/language/language_config.h"
#include "gui/app/model_controls.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/widgets/unavailable_control.h"
#include "gui/windows/gains/gain_levels.h"

#include <algorithm>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr float kLabelSize = 11;
constexpr float kBarHeight = 14;
constexpr float kBarRounding = 3;
constexpr Rgba8 kLabelColour{220, 220, 220, 255};
constexpr Rgba8 kBarFill{15, 15, 18, 255};
constexpr Rgba8 kBarOutline{45, 45, 50, 255};
constexpr Rgba8 kGloss{96, 96, 96, 30}; // premultiplied
constexpr Rgba8 kHandleFill{180, 180, 185, 255};
constexpr Rgba8 kHandleOutline{50, 50, 55, 255};
constexpr Rgba8 kHandleNotch{30, 30, 35, 255};
constexpr Rgba8 kHoverOutline{255, 255, 255, 255};

ImVec2 im_point(float x, float y) {
    return ImVec2(x, y);
}

// The percentage at the right end of the label row, centred on the row's height.
void level_percent_text(const shell::FontRegistry& fonts, std::uint8_t level, Rgba8 colour, float right,
                        float row_top, float row_height) {
    const TextStyle style{FontRole::Strong, kLabelSize, colour};
    const std::string text = format_level_percent(level);
    // Measured first, so the text ends at `right` however many digits it has. A text taller than
    // the row starts at the row's top, not above it.
    const ImVec2 size = text_size(fonts, style, text);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(right - size.x, row_top + std::max(0.0f, (row_height - size.y) / 2)));
    label(fonts, style, text);
}

void slider_label_row(const shell::FontRegistry& fonts, std::string_view text, std::uint8_t level,
                      Rgba8 colour) {
    // The start and the right edge are taken before the label is drawn, since drawing it moves the
    // cursor they are derived from.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float right = start.x + ImGui::GetContentRegionAvail().x;
    const TextStyle style{FontRole::Strong, kLabelSize, kLabelColour};
    label(fonts, style, text);
    level_percent_text(fonts, level, colour, right, start.y, text_size(fonts, style, text).y);
}

// Paints from back to front, as later shapes in a draw list cover earlier ones: the trough, the
// filled part with its gloss, the handle, then the hover outline.
void draw_bar(ImDrawList& draw, const RectF& bar, std::uint8_t level, Rgba8 colour, bool highlighted) {
    draw.AddRectFilled(ImVec2(bar.x0, bar.y0), ImVec2(bar.x1, bar.y1), im_colour(kBarFill), kBarRounding);
    draw.AddRect(ImVec2(bar.x0, bar.y0), ImVec2(bar.x1, bar.y1), im_colour(kBarOutline), kBarRounding, 0, 1);
    const float fill = level_fill_width(bar.x1 - bar.x0, level);
    if (fill > 0) {
        draw.AddRectFilled(ImVec2(bar.x0, bar.y0), ImVec2(bar.x0 + fill, bar.y1), im_colour(colour),
                           kBarRounding);
        draw.AddRectFilled(ImVec2(bar.x0, bar.y0), ImVec2(bar.x0 + fill, bar.y0 + 4), im_colour(kGloss), 1);
    }
    if (const auto handle = slider_handle(bar, level)) {
        const RectF& b = handle->body;
        draw.AddRectFilled(im_point(b.x0, b.y0), im_point(b.x1, b.y1), im_colour(kHandleFill), 2);
        draw.AddRect(im_point(b.x0, b.y0), im_point(b.x1, b.y1), im_colour(kHandleOutline), 2, 0, 1);
        draw.AddLine(im_vec2(handle->notch.from), im_vec2(handle->notch.to), im_colour(kHandleNotch), 1.5f);
    }
    if (highlighted)
        draw.AddRect(ImVec2(bar.x0, bar.y0), ImVec2(bar.x1, bar.y1), im_colour(kHoverOutline), kBarRounding,
                     0, 1);
}

// One slider: the label row and the bar. The level jumps to the pointer while the bar is pressed.
void gain_slider(const shell::FontRegistry& fonts, std::string_view text, std::uint8_t& level, Rgba8 colour,
                 bool& changed) {
    slider_label_row(fonts, text, level, colour);
    add_space(2);
    // ImGui does not accept an invisible button of zero width, so a window squeezed to nothing
    // still gets 1 point.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::InvisibleButton("##gain_bar", ImVec2(width, kBarHeight));
    // The item queries from here to `draw_bar` refer to the last item submitted, so no other
    // widget may come between them and the button.
    const RectF bar = rect_of(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const bool active = ImGui::IsItemActive();
    // The button stays active while it is held, even with the pointer beyond the bar, where the
    // level stops at 0 or 255. Without a mouse position ImGui reports a huge negative coordinate;
    // it is finite, so `level_at_pointer` would turn it into level 0 if it were not ruled out
    // here.
    if ((active || ImGui::IsItemClicked(ImGuiMouseButton_Left)) && ImGui::IsMousePosValid()) {
        const auto picked = level_at_pointer(ImGui::GetIO().MousePos.x, bar.x0, bar.x1 - bar.x0);
        // Holding the pointer still leaves `changed` unset, so a long press does not apply the
        // same level again in every frame.
        if (picked && *picked != level) {
            level = *picked;
            changed = true;
        }
    }
    draw_bar(*ImGui::GetWindowDrawList(), bar, level, colour, active || ImGui::IsItemHovered());
}

void gains_close_button(const LanguageConfig& language, bool& show_gains_window) {
    if (ImGui::Button(tr(language, "btn_close"), ImVec2(ImGui::GetContentRegionAvail().x, 0)))
        show_gains_window = false;
}

void gains_panel(AppState& state, const shell::FontRegistry& fonts) {
    for (std::size_t i = 0; i < kGainSliders.size(); ++i) {
        const GainSlider& slider = kGainSliders[i];
        bool changed = false;
        const bool lacking = !gain_available(state, slider);
        // Every bar has the ID "##gain_bar"; the index keeps them apart.
        ImGui::PushID(static_cast<int>(i));
        {
            // The guard covers the slider alone and ends before the tooltip is handled.
            const UnavailableGuard guard(lacking);
            gain_slider(fonts, tr(state.language_config, slider.label_key), gain_level(state.radio, slider),
                        gain_colour(slider.side), changed);
        }
        unavailable_tooltip(lacking, lacking ? lacking_model_text(state) : std::string());
        ImGui::PopID();
        if (changed) apply_gain_change(state, slider);
        // 8 points between sliders, 12 between the last one and the close button.
        add_space(i + 1 < kGainSliders.size() ? 8 : 12);
    }
    gains_close_button(state.language_config, state.settings.shown[Window::Gains]);
}

} // namespace

void gains_content(AppState& state, const shell::FontRegistry& fonts) {
    // The group makes the whole content count as a single item in the caller's layout.
    ImGui::BeginGroup();
    gains_panel(state, fonts);
    ImGui::EndGroup();
}

void show_gains_viewport(AppState& state, shell::ViewportContext& ctx) {
    gains_content(state, ctx.fonts());
}

} // namespace tavirex
