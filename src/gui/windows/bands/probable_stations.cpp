/*
 * Combines the active frequency and one clock reading into a list of near memories followed by
 * nearby stations. The memories are filtered anew on each call, while the stations are taken as
 * they stand in the shared state. The header and the on-air marks use the same converted clock, so
 * they cannot disagree within a frame. A row leaves space at its right for a web search button,
 * whose click goes through the port instead of launching anything directly. Row clicks are
 * collected in each loop and applied after it.
 */
#include "gui/windows/bands/probable_stations.h"

#include "gui/app/frequency_format.h"
#include "gui/app/language/language_config.h"
#include "gui/app/tuning.h"
#include "gui/widgets/list_rows.h"
#include "gui/widgets/native_tooltip.h"
#include "gui/windows/bands/station_texts.h"
#include "platform/background_task.h"
#include "platform/console.h"
#include "platform/process_launch.h"

#include <algorithm>
#include <cfloat>
#include <fmt/format.h>
#include <imgui.h>
#include <optional>

namespace tavirex {
namespace {

using shell::FontRole;
using shell::kDefaultFontSize;

constexpr Rgba8 kHeaderColour{100, 200, 255, 255};
constexpr Rgba8 kNothingColour{160, 160, 160, 255};
constexpr Rgba8 kMemTagColour{100, 200, 255, 255};
constexpr Rgba8 kLampOn{0, 255, 0, 255};
constexpr Rgba8 kLampOff{160, 160, 160, 255};
constexpr Rgba8 kHoursColour{255, 255, 0, 255};
constexpr Rgba8 kStationOn{240, 240, 240, 255};
constexpr Rgba8 kStationOff{120, 120, 120, 255};
constexpr Rgba8 kMemBorder{69, 142, 182, 120};
constexpr Rgba8 kMemFill{25, 60, 79, 20};
constexpr Rgba8 kOnAirFill{15, 53, 17, 45};
constexpr Rgba8 kOnAirBorder{34, 97, 37, 150};
constexpr Rgba8 kHoverFill{56, 56, 56, 10};
constexpr float kSearchButtonRoom = 32;
constexpr float kScrollHeight = 280;

// Bundles references for the row helpers. It owns nothing and must not outlive the call of
// show_probable_stations that builds it.
struct StationsUi {
    AppState& state;
    const shell::FontRegistry& fonts;
    const ProbableStationsPort& port;
};

// The row stops short of the right edge so that it does not lie under the search button. The lower
// limit keeps the width positive in a very narrow card: 20 points available would otherwise give
// -12.
ListRow station_rect(int id) {
    return reserve_list_row(id, std::max(ImGui::GetContentRegionAvail().x - kSearchButtonRoom, 1.0f));
}

// The "ℹ" button in the room right of the row, centred in the row's height.
void web_search_button(const StationsUi& ui, const ListRow& row, int id, std::string_view name,
                       std::uint64_t hz) {
    // Continues the line without a gap, so the width available next is what remains to the right
    // of the row.
    ImGui::SameLine(0, 0);
    const float room = ImGui::GetContentRegionAvail().x;
    const float width = ImGui::GetFrameHeight();
    // Pushes the button to the right edge: with 32 points of room and a width of 22 it starts 10
    // after the row. If it is wider than the room it starts at the row's end and never overlaps
    // the row.
    ImGui::SetCursorScreenPos(ImVec2(row.max.x + std::max(room - width, 0.0f),
                                     row.min.y + (kListRowHeight - ImGui::GetFrameHeight()) / 2));
    // The buttons share one label, so the row's id has to tell them apart.
    ImGui::PushID(id);
    const bool clicked = ImGui::Button("ℹ", ImVec2(width, 0));
    ImGui::PopID();
    item_tooltip(tr(ui.state.language_config, "tooltip_google_search"));
    // Calling an empty std::function throws, so without a handler the click does nothing.
    if (clicked && ui.port.open_url) ui.port.open_url(web_search_url(name, hz));
    // Goes back to the row's lower left corner, so the next row's position does not depend on the
    // button's height. The empty item makes ImGui take the moved cursor into account for the
    // content size.
    ImGui::SetCursorScreenPos(ImVec2(row.min.x, row.max.y));
    ImGui::Dummy(ImVec2(0, 0));
}

bool memory_row(const StationsUi& ui, const MemoryEntry& memory, int id) {
    const ListRow row = station_rect(id);
    hover_highlight(row, kHoverFill);
    paint_row(row, kMemFill, kMemBorder);
    const std::string mhz = mhz_text(memory.frequency);
    row_texts(ui.fonts, row,
              {{TextStyle{FontRole::Strong, 10, kMemTagColour}, "★ MEM"},
               {TextStyle{FontRole::Strong, kDefaultFontSize, kListFrequencyColour}, mhz},
               {TextStyle{FontRole::Strong, 11, kListNameColour}, memory.name}});
    web_search_button(ui, row, id, memory.name, memory.frequency);
    return row.clicked;
}

// One on-air test decides the lamp, the station's colour and the background, so they agree. An
// entry of "2200-0200" at 2330 gets the filled green lamp and the green frame.
bool eibi_row(const StationsUi& ui, const EibiEntry& entry, int id, int now) {
    const bool live = on_air(entry.time, now);
    const ListRow row = station_rect(id);
    lit_or_hover(row, live, {kOnAirFill, kOnAirBorder}, kHoverFill);
    const std::string hours = fmt::format("[{}]", entry.time);
    row_texts(ui.fonts, row,
              {{TextStyle{FontRole::Proportional, 10, live ? kLampOn : kLampOff}, live ? "●" : "○"},
               {TextStyle{FontRole::Proportional, 10, kHoursColour}, hours},
               {TextStyle{FontRole::Strong, 11, live ? kStationOn : kStationOff}, entry.station}});
    web_search_button(ui, row, id, entry.station, entry.frequency);
    return row.clicked;
}

void station_list(const StationsUi& ui, const std::vector<std::size_t>& hits, int now) {
    AppState& state = ui.state;
    // The count runs on through both lists: after three memories the first station has id 3, so no
    // two rows or buttons share an id.
    int id = 0;
    std::optional<MemoryEntry> memory_clicked;
    // The hits are indices into memory_list found earlier in the same call, so the recall waits
    // until the loop has finished with them.
    for (const std::size_t index : hits) {
        if (memory_row(ui, state.lists.memory_list[index], id++))
            memory_clicked = state.lists.memory_list[index];
        add_space(4);
    }
    if (memory_clicked)
        tune_to_memory(state, memory_clicked->frequency, memory_clicked->mode, memory_clicked->is_data,
                       memory_clicked->filter, memory_clicked->preamp);
    // The recall above may have replaced the list: the rows below are those of the new frequency.
    std::optional<std::uint64_t> station_clicked;
    for (const EibiEntry& entry : state.lists.nearby_stations) {
        // Just the frequency is kept and the tuning comes after the loop, since tuning may replace
        // nearby_stations while it is being iterated.
        if (eibi_row(ui, entry, id++, now)) station_clicked = entry.frequency;
        add_space(4);
    }
    if (station_clicked) set_frequency_and_mode(state, *station_clicked, RadioMode::Am);
}

} // namespace

void show_probable_stations(AppState& state, const shell::FontRegistry& fonts,
                            const ProbableStationsPort& port, float width) {
    const StationsUi ui{state, fonts, port};
    const UtcClock clock = utc_clock(port.unix_seconds);
    label(fonts, TextStyle{FontRole::Strong, kDefaultFontSize, kHeaderColour},
          probable_header(tr(state.language_config, std::string_view("lbl_probable_stations")), clock));
    add_space(6);
    const std::vector<std::size_t> hits = memory_hits(state.lists.memory_list, state.radio.active().hz);
    if (hits.empty() && state.lists.nearby_stations.empty()) {
        label(fonts, TextStyle{FontRole::Italic, kDefaultFontSize, kNothingColour},
              tr(state.language_config, std::string_view("status_no_stations")));
        return;
    }
    // Limits the child's height to between 64 and 280 points; a longer list scrolls while the
    // header above stays in place.
    ImGui::SetNextWindowSizeConstraints(ImVec2(64, 64), ImVec2(FLT_MAX, kScrollHeight));
    if (ImGui::BeginChild("##probable_stations", ImVec2(width, 0), ImGuiChildFlags_AutoResizeY))
        station_list(ui, hits, clock.hhmm);
    ImGui::EndChild();
}

void open_url_in_background(const std::string& url) {
    // The task captures its own copy of the address, because the caller's string may be gone by
    // the time it runs. A failure is written to the console and does not reach the window.
    run_in_background(
        "open-url", [url] { return open_url(url); },
        [](const Status& opened) {
            if (!opened) StdConsole::instance().err(fmt::format("{}\n", opened.error()));
        });
}

} // namespace tavirex
