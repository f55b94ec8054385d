/*
 * Draws two lists of clickable rows, the stored memories and the schedule's search results. In
 * both, the row loop just remembers which row was clicked and the tuning follows after the loop,
 * so the radio state is not changed while a list is being walked. The EiBi tab works from top to
 * bottom: download row, search field and button, a refresh of the lists if asked for, and then the
 * results, so a new search shows in the same frame.
 */
#include "gui/windows/bands/memory_tabs.h"

#include "gui/app/frequency_format.h"
#include "gui/app/language/language_config.h"
#include "gui/app/memory_groups.h"
#include "gui/app/tuning.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/widgets/list_rows.h"
#include "gui/windows/bands/eibi_download_row.h"
#include "gui/windows/bands/station_texts.h"

#include <array>
#include <cstring>
#include <imgui.h>
#include <optional>

namespace tavirex {
namespace {

using shell::FontRole;
using shell::kDefaultFontSize;

constexpr Rgba8 kCategoryColour{255, 200, 100, 255};
constexpr Rgba8 kModeColour{96, 96, 96, 255};
constexpr Rgba8 kHoverFill{61, 61, 61, 12};
constexpr float kSearchFieldWidth = 120;
// The search text is bounded; a longer stored text is shown cut and stays whole until edited.
constexpr std::size_t kSearchMaxBytes = 200;

// Reserving the row first yields its rectangle and its click; the background is then painted
// before the texts so that it lies beneath them. A lit row gets a fill without a border.
bool memory_row(const shell::FontRegistry& fonts, const MemoryEntry& memory, int id, std::uint64_t current) {
    const ListRow row = reserve_list_row(id, ImGui::GetContentRegionAvail().x);
    lit_or_hover(row, memory_is_lit(memory.frequency, current), {kLitMemoryFill, std::nullopt}, kHoverFill);
    const std::string mode = mode_tag(memory.mode);
    const std::string mhz = mhz_text(memory.frequency);
    row_texts(fonts, row,
              {{TextStyle{FontRole::Proportional, 10, kModeColour}, mode},
               {TextStyle{FontRole::Strong, kDefaultFontSize, kListFrequencyColour}, mhz},
               {TextStyle{FontRole::Proportional, kDefaultFontSize, kListNameColour}, memory.name}});
    return row.clicked;
}

// Edits `text`; true when the field lost the keyboard focus in a frame in which Enter was pressed.
bool search_field(const LanguageConfig& language, std::string& text) {
    // One byte more than the limit, all zero, so the copied text is terminated even at full
    // length: of 250 stored bytes, 200 are copied and the last byte stays zero.
    std::array<char, kSearchMaxBytes + 1> buffer{};
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), kSearchMaxBytes));
    ImGui::SetNextItemWidth(kSearchFieldWidth);
    if (ImGui::InputTextWithHint("##eibi_search", tr(language, "hint_search"), buffer.data(), buffer.size()))
        text.assign(buffer.data());
    shell::note_drawn_text(text);
    // Leaving the field by a click elsewhere also deactivates it, so the key is tested too and
    // such a click starts no search. IsItemDeactivated speaks of the last item, so no other widget
    // may be placed between the field and the return.
    const bool enter =
        ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);
    return ImGui::IsItemDeactivated() && enter;
}

} // namespace

void show_memories_tab(AppState& state, const shell::FontRegistry& fonts) {
    if (state.lists.memory_list.empty()) {
        ImGui::TextUnformatted(tr(state.language_config, "status_no_memories"));
        return;
    }
    // Holds a copy of the entry, so the values passed to the recall do not depend on the list
    // staying as it is.
    std::optional<MemoryEntry> clicked;
    const MemoryList& list = state.lists.memory_list;
    int first_id = 0; // rows are numbered down the whole list
    for (const MemoryGroup& group : list.groups()) {
        label(fonts, TextStyle{FontRole::Strong, kDefaultFontSize, kCategoryColour}, group.category);
        visible_rows(group.rows.size(), [&](std::size_t i) {
            // The position within the group is turned into an index of the whole list here; the
            // two differ as soon as there is more than one category.
            const MemoryEntry& memory = list[group.rows[i]];
            if (memory_row(fonts, memory, first_id + static_cast<int>(i), state.radio.active().hz))
                clicked = memory;
        });
        // Advances by the full size of the group, whatever part of it was drawn, so a row's id
        // does not change with scrolling. Groups of 3 and 2 rows get the ids 0 to 2 and 3 to 4.
        first_id += static_cast<int>(group.rows.size());
    }
    if (clicked)
        tune_to_memory(state, clicked->frequency, clicked->mode, clicked->is_data, clicked->filter,
                       clicked->preamp);
}

void show_eibi_tab(AppState& state, const shell::FontRegistry& fonts,
                   const std::shared_ptr<RepaintHandle>& repaint) {
    show_eibi_download_row(state, repaint);
    // Enter in the field and the button below set the same flag, so the lists are rebuilt at most
    // once here, before the emptiness test and the rows read them.
    bool search = search_field(state.language_config, state.ui.eibi_search_text);
    ImGui::SameLine();
    if (ImGui::Button("🔍")) search = true;
    if (search) refresh_eibi_lists(state); // both lists, from the text at the current frequency

    if (state.lists.eibi_results.empty()) {
        ImGui::TextUnformatted(tr(state.language_config, "lbl_no_result"));
        return;
    }
    std::optional<std::uint64_t> clicked;
    int id = 0;
    for (const EibiEntry& entry : state.lists.eibi_results) {
        // A running number serves as id because one station or frequency may occur several times
        // in the results.
        const ListRow row = reserve_list_row(id++, ImGui::GetContentRegionAvail().x);
        hover_highlight(row, kHoverFill);
        const std::string mhz = mhz_text(entry.frequency);
        row_texts(fonts, row,
                  {{TextStyle{FontRole::Strong, kDefaultFontSize, kListFrequencyColour}, mhz},
                   {TextStyle{FontRole::Proportional, 11, kListNameColour}, entry.station}});
        if (row.clicked) clicked = entry.frequency;
    }
    if (clicked) set_frequency_and_mode(state, *clicked, RadioMode::Am);
}

} // namespace tavirex
