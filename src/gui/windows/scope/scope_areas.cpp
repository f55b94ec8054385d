// The spectrum and waterfall areas of the scope window: drawing, and tuning from the pointer.
#include "gui/app/tuning.h"
#include "gui/app/tuning_steps.h"
#include "gui/windows/scope/scope_parts.h"
#include "gui/windows/scope/scope_view.h"
#include "gui/windows/scope/waterfall_texture.h"

#include <algorithm>
#include <cfloat>
#include <imgui.h>
#include <string>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr float kSpectrumHeight = 80;
// Wins over the room left in the window: with 400 points available the waterfall is 370 high, with
// 120 it is still 150.
constexpr float kWaterfallMinHeight = 150;
constexpr float kWaterfallBottomRoom = 30;
constexpr float kMarkSize = 9;
constexpr float kCursorTextSize = 10;
constexpr ImU32 kSpectrumBackground = IM_COL32(10, 12, 10, 255);
constexpr ImU32 kGrid = IM_COL32(25, 30, 25, 255);
constexpr ImU32 kSpectrumDashes = IM_COL32(255, 255, 255, 25);
constexpr ImU32 kSpectrumMark = IM_COL32(0, 230, 118, 255);
constexpr ImU32 kWaterfallDashes = IM_COL32(0, 230, 118, 30);
constexpr ImU32 kWaterfallMark = IM_COL32(255, 87, 34, 255);
constexpr ImU32 kCursorLine = IM_COL32(255, 235, 59, 140);
constexpr ImU32 kCursorText = IM_COL32(255, 235, 59, 255);
constexpr const char* kMark = "▼";

struct Area {
    ImVec2 min;
    ImVec2 max;
    bool clicked = false; // released over the area after a primary press on it
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// Allocates a click-sensing rectangle of the full available width at the cursor.
Area allocate(const char* id, float height) {
    // ImGui asserts on an invisible button of zero size, so both sides are held to at least 1 in a
    // collapsed window.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // This makes the area ImGui's last item, so callers must ask IsItemHovered before they add
    // another one.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, std::max(height, 1.0f)));
    return Area{at, ImVec2(at.x + width, at.y + std::max(height, 1.0f)), clicked};
}

// The middle of the area stands for the active frequency, since a fraction of 0.5 gives no offset
// in scope_frequency_at.
void centre_mark(ImDrawList* draw, const shell::FontRegistry& fonts, const Area& area, ImU32 colour) {
    ImFont* font = fonts.get(FontRole::Monospace, kMarkSize);
    const ImVec2 size = font->CalcTextSizeA(kMarkSize, FLT_MAX, 0.0f, kMark);
    const float x = area.min.x + area.width() / 2;
    draw->AddText(font, kMarkSize, ImVec2(x - size.x / 2, area.min.y + 4), colour, kMark);
}

void dashed_centre(ImDrawList* draw, const Area& area, float length, float period, ImU32 colour) {
    const float x = area.min.x + area.width() / 2;
    for (const ScopeDash& dash : scope_dashes(area.min.y, area.max.y, length, period))
        draw->AddLine(ImVec2(x, dash.top), ImVec2(x, dash.bottom), colour, 1.0f);
}

void cursor_line(ImDrawList* draw, const Area& area, float fraction) {
    const float x = area.min.x + area.width() * fraction;
    draw->AddLine(ImVec2(x, area.min.y), ImVec2(x, area.max.y), kCursorLine, 1.0f);
}

// Nine lines cut the width into ten parts and three cut the height into four; the outer edges get
// none. At 80 points high the level lines lie at 20, 40 and 60.
void grid(ImDrawList* draw, const Area& area) {
    for (int k = 1; k <= 9; ++k) {
        const float x = area.min.x + static_cast<float>(k) * area.width() / 10;
        draw->AddLine(ImVec2(x, area.min.y), ImVec2(x, area.max.y), kGrid, 1.0f);
    }
    for (int k = 1; k <= 3; ++k) {
        const float y = area.min.y + static_cast<float>(k) * area.height() / 4;
        draw->AddLine(ImVec2(area.min.x, y), ImVec2(area.max.x, y), kGrid, 1.0f);
    }
}

ImU32 packed(Rgba c, std::uint8_t alpha) {
    return IM_COL32(c.r, c.g, c.b, alpha);
}

// One quad per segment fading to the bottom edge, all in one mesh; then the segment lines over it.
void trace(ImDrawList* draw, const Area& area, std::span<const std::uint8_t> line) {
    const auto points = scope_trace_points(line, area.min.x, area.max.y, area.width(), area.height());
    // Also protects the subtraction below, which would wrap round to a huge count for an empty
    // line.
    if (points.size() < 2) return;
    const std::size_t segments = points.size() - 1;
    std::vector<ImU32> colours(segments);
    for (std::size_t i = 0; i < segments; ++i)
        colours[i] = packed(scope_trace_colour(scope_segment_amplitude(line, i)), 255);
    // The shapes carry no picture, so each vertex samples the white pixel of the font texture and
    // shows its plain colour.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // Must match what the loop writes exactly: four vertices and six indices for each quad.
    draw->PrimReserve(static_cast<int>(segments * 6), static_cast<int>(segments * 4));
    for (std::size_t i = 0; i < segments; ++i) {
        // Read anew for each quad, because PrimWriteVtx moves this counter on by one for each
        // vertex.
        const ImDrawIdx base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
        // The top corners get alpha 40 of 255 and the bottom ones 0 with the same red, green and
        // blue, so only the opacity fades.
        const ImU32 fill = (colours[i] & ~IM_COL32_A_MASK) | (40u << IM_COL32_A_SHIFT);
        const ImU32 clear = colours[i] & ~IM_COL32_A_MASK;
        draw->PrimWriteVtx(ImVec2(points[i].x, points[i].y), uv, fill);
        draw->PrimWriteVtx(ImVec2(points[i + 1].x, points[i + 1].y), uv, fill);
        draw->PrimWriteVtx(ImVec2(points[i + 1].x, area.max.y), uv, clear);
        draw->PrimWriteVtx(ImVec2(points[i].x, area.max.y), uv, clear);
        // Two triangles sharing the diagonal from the top left to the bottom right corner.
        for (const ImDrawIdx k : {0, 1, 2, 0, 2, 3})
            draw->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    }
    // A second pass, so that no fill is drawn over a neighbour's line.
    for (std::size_t i = 0; i < segments; ++i)
        draw->AddLine(ImVec2(points[i].x, points[i].y), ImVec2(points[i + 1].x, points[i + 1].y), colours[i],
                      1.5f);
}

void cursor_text(ImDrawList* draw, const ScopeUi& ui, const Area& area) {
    const AppState& state = ui.state;
    const double hz = scope_frequency_at(state.radio.active().hz, state.scope.span, ui.start_cursor);
    const std::string text = scope_mhz_text(hz, state.scope.span);
    ImFont* font = ui.ctx.fonts().get(FontRole::Monospace, kCursorTextSize);
    const float x = area.min.x + area.width() * ui.start_cursor;
    const float width = font->CalcTextSizeA(kCursorTextSize, FLT_MAX, 0.0f, text.c_str()).x;
    // At a fraction of 0.8 in an area 800 wide, x is 640 from the left and the text ends at 634,
    // so it does not run out at the right edge.
    const float left = scope_text_right_of_cursor(ui.start_cursor) ? x + 6 : x - 6 - width;
    draw->AddText(font, kCursorTextSize, ImVec2(left, area.min.y + 6), kCursorText, text.c_str());
}

int wheel_direction(const ScopeUi& ui) {
    const float y = ui.ctx.input().scroll_delta.y;
    // The second test is true only for NaN. Any other scroll amount counts as one step a frame,
    // however large it is.
    if (y == 0 || y != y) return 0;
    return y > 0 ? 1 : -1;
}

void tune_by_steps(AppState& state, int direction) {
    if (direction != 0)
        set_frequency(state, tuned_frequency(state.radio.active().hz, direction, state.radio.vfo_step));
}

// The target is rounded to the span's step, so even a click on the exact centre can move the
// frequency: 14,074,030 Hz at a 50 kHz span becomes 14,074,000.
void tune_to_fraction(AppState& state, float fraction) {
    set_frequency(state,
                  scope_tuning_hz(scope_frequency_at(state.radio.active().hz, state.scope.span, fraction)));
}

} // namespace

void spectrum_area(ScopeUi& ui) {
    const Area area = allocate("##scope_spectrum", kSpectrumHeight);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Keeps the trace, texts and lines inside the area; it must be paired with the PopClipRect
    // below, or later drawing would be cut too.
    draw->PushClipRect(area.min, area.max, true);
    draw->AddRectFilled(area.min, area.max, kSpectrumBackground, 4.0f);
    grid(draw, area);
    dashed_centre(draw, area, 3, 6, kSpectrumDashes);
    centre_mark(draw, ui.ctx.fonts(), area, kSpectrumMark);
    cursor_line(draw, area, ui.start_cursor);
    trace(draw, area, ui.state.scope.spectrum_line);
    cursor_text(draw, ui, area);
    draw->PopClipRect();

    int direction = 0;
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Stored after the drawing above, which used the previous frame's cursor, so the line
        // trails the pointer by one frame. It is left unset when the pointer is elsewhere.
        ui.new_cursor = scope_fraction(ImGui::GetIO().MousePos.x, area.min.x, area.width());
        direction = wheel_direction(ui);
    }
    if (area.clicked)
        tune_to_fraction(ui.state, scope_fraction(ImGui::GetIO().MousePos.x, area.min.x, area.width()));
    // Comes after the click, so a wheel step in the same frame starts from the frequency the click
    // left.
    tune_by_steps(ui.state, direction);
}

void waterfall_area(ScopeUi& ui) {
    const shell::Texture* texture = process_waterfall_texture().texture(ui.state.scope);
    // Leaves before allocating, so without a texture the waterfall takes no room and gets no
    // clicks.
    if (texture == nullptr) return;
    const float height =
        std::max(ImGui::GetContentRegionAvail().y - kWaterfallBottomRoom, kWaterfallMinHeight);
    const Area area = allocate("##scope_waterfall", height);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const auto bands = waterfall_bands(process_waterfall_texture().ring_top(),
                                       static_cast<std::uint64_t>(texture->height()));
    // Each band puts the texture rows from v_top to v_bottom at its own share of the area's
    // height, always over the full width.
    for (const WaterfallBand& band : bands)
        draw->AddImage(texture->imgui_id(), ImVec2(area.min.x, area.min.y + area.height() * band.y_top),
                       ImVec2(area.max.x, area.min.y + area.height() * band.y_bottom), ImVec2(0, band.v_top),
                       ImVec2(1, band.v_bottom));
    centre_mark(draw, ui.ctx.fonts(), area, kWaterfallMark);
    dashed_centre(draw, area, 4, 8, kWaterfallDashes);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ui.new_cursor = scope_fraction(ImGui::GetIO().MousePos.x, area.min.x, area.width());
        tune_by_steps(ui.state, wheel_direction(ui));
    }
    if (area.clicked)
        tune_to_fraction(ui.state, scope_fraction(ImGui::GetIO().MousePos.x, area.min.x, area.width()));
    // Drawn last so that it lies over the picture.
    cursor_line(draw, area, ui.start_cursor);
}

} // namespace tavirex
