/*
 * Draws a UTC clock and a local clock, each with its date below, at the ImGui cursor.
 * show_clock_viewport reads the system clock and passes whole Unix seconds to clock_window_frame,
 * which refreshes the cached texts and gives them to clock_panel with the colours of the selected
 * theme. The panel goes down line by line, and each line measures its texts before placing them.
 * The cache is one static object for all callers, so its mutex stays held from the refresh until
 * the panel is drawn.
 */
#include "gui/windows/clock/clock_window.h"

#include "gui/widgets/ui_helpers.h"
#include "gui/windows/clock/clock_time.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <mutex>
#include <optional>

namespace tavirex {
namespace {

using shell::FontRole;

// Shorter than the one-second step of the texts, so a repaint that comes on time shows a new
// second at most about 250 ms late.
constexpr std::chrono::milliseconds kClockRepaint{250};
constexpr float kEdgeSpace = 10;

// The texts of the last second shown, for the whole run: rebuilt at most once a second.
struct ClockCache {
    std::mutex mutex;
    // Empty until the first refresh. clock_window_frame dereferences it right after
    // refresh_clock_texts, which must therefore leave it filled.
    std::optional<ClockTexts> texts;
};

ClockCache& clock_cache() {
    static ClockCache cache;
    return cache;
}

// The time at the right of a clock line, 10 points from the edge, centred on the row.
void clock_label(const shell::FontRegistry& fonts, std::string_view time, Rgba8 colour, float right,
                 float row_top, float row_height) {
    // Same font and size as time_style in clock_line, which gave row_height; if only this one
    // grew, the time could be taller than its row.
    const TextStyle style{FontRole::MonospaceStrong, 22, colour};
    const ImVec2 size = text_size(fonts, style, time);
    ImGui::SameLine();
    // With `right` at 300 and a time 90 wide, x is 300 - 10 - 90 = 200. The max keeps a text
    // taller than the row from starting above it.
    ImGui::SetCursorScreenPos(
        ImVec2(right - kEdgeSpace - size.x, row_top + std::max(0.0f, (row_height - size.y) / 2)));
    label(fonts, style, time);
}

void clock_line(const shell::FontRegistry& fonts, std::string_view zone, std::string_view time,
                Rgba8 label_colour, Rgba8 time_colour) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // Taken before anything is drawn, as drawing the zone moves the cursor and the time is placed
    // from this edge.
    const float right = start.x + ImGui::GetContentRegionAvail().x;
    const TextStyle label_style{FontRole::Strong, 16, label_colour};
    const TextStyle time_style{FontRole::MonospaceStrong, 22, time_colour};
    const float row_height =
        std::max(text_size(fonts, label_style, zone).y, text_size(fonts, time_style, time).y);
    // The taller text sets the row: a zone 16 high beside a time 22 high starts (22 - 16) / 2 = 3
    // below the top.
    ImGui::SetCursorScreenPos(
        ImVec2(start.x + kEdgeSpace, start.y + (row_height - text_size(fonts, label_style, zone).y) / 2));
    label(fonts, label_style, zone);
    clock_label(fonts, time, time_colour, right, start.y, row_height);
}

void utc_clock_line(const shell::FontRegistry& fonts, const ClockTexts& texts, const ClockColours& colours) {
    clock_line(fonts, "UTC :", texts.utc_time, colours.label, colours.utc_time);
}

void local_clock_line(const shell::FontRegistry& fonts, const ClockTexts& texts,
                      const ClockColours& colours) {
    clock_line(fonts, zone_label(texts.summer), texts.local_time, colours.label, colours.local_time);
}

void date_line(const shell::FontRegistry& fonts, std::string_view text, Rgba8 colour) {
    const TextStyle style{FontRole::Proportional, 11, colour};
    const float width = ImGui::GetContentRegionAvail().x;
    centre_next_item(ImGui::GetCursorScreenPos().x, width, text_size(fonts, style, text).x);
    label(fonts, style, text);
}

void clock_panel(const shell::FontRegistry& fonts, const ClockTexts& texts, const ClockColours& colours) {
    const float left = ImGui::GetCursorScreenPos().x;
    const float width = ImGui::GetContentRegionAvail().x;
    add_space(8);
    utc_clock_line(fonts, texts, colours);
    date_line(fonts, fmt::format("Date UTC : {}", texts.utc_date), colours.date);
    add_space(4);
    // Goes back to the panel's left edge at the same height, so the full-width separator does not
    // depend on the x left by the centred date.
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    horizontal_separator(width, 1);
    add_space(4);
    local_clock_line(fonts, texts, colours);
    date_line(fonts, fmt::format("Date Locale : {}", texts.local_date), colours.date);
}

} // namespace

void clock_window_frame(const AppState& state, shell::ViewportContext& ctx, std::uint64_t unix_seconds) {
    ClockCache& cache = clock_cache();
    const std::lock_guard lock(cache.mutex);
    refresh_clock_texts(cache.texts, unix_seconds);
    clock_panel(ctx.fonts(), *cache.texts, clock_colours(state.settings.selected_theme));
    // Requested again at each frame drawn, which keeps the clock running without user input.
    ctx.repaint().request_repaint_after(kClockRepaint);
}

void show_clock_viewport(const AppState& state, shell::ViewportContext& ctx) {
    clock_window_frame(state, ctx, unix_seconds_of(std::chrono::system_clock::now()));
}

} // namespace tavirex
