/*
 * Draws the stored memories as collapsible category sections and turns clicks into actions in the
 * same frame. memory_list_section puts the heading row above a scrolling child, whose rows come
 * from a copy of the list grouped by category. Delete and modify clicks act as soon as their row
 * is drawn, while a click on a row is carried up and tunes the radio after the last section. The
 * heading buttons and the sections share memory_expand_request: it is set before the sections are
 * drawn, read by each one and cleared at the end.
 */
#include "gui/windows/memory_manager/memory_list_panel.h"

#include "gui/app/language/language_config.h"
#include "gui/app/memory_form_rules.h"
#include "gui/app/memory_groups.h"
#include "gui/app/memory_list.h"
#include "gui/app/memory_manager_actions.h"
#include "gui/app/tuning.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/list_rows.h"
#include "gui/widgets/native_tooltip.h"
#include "gui/widgets/ui_helpers.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <fmt/format.h>
#include <imgui.h>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using shell::FontRole;
using shell::kDefaultFontSize;

constexpr Rgba8 kLitOutline{30, 88, 33, 120};
constexpr float kRowGap = 4;
constexpr float kModeFontSize = 11;

void memories_list_header(const ConfigUi& ui, const MemoryListColours& colours) {
    const LanguageConfig& language = ui.state.language_config;
    ImGui::AlignTextToFramePadding();
    label(ui.fonts, TextStyle{FontRole::Proportional, kDefaultFontSize, colours.heading},
          tr(language, std::string_view("lbl_current_memories_list")));
    // expand_collapse_buttons: laid from the right edge leftwards.
    const std::string expand =
        fmt::format("{}##expand_all", tr(language, std::string_view("btn_expand_all")));
    // The text after ## is not shown but counts in the button's identity, so the two buttons stay
    // distinct even if a language translates both alike.
    const std::string collapse =
        fmt::format("{}##collapse_all", tr(language, std::string_view("btn_collapse_all")));
    const ImGuiStyle& style = ImGui::GetStyle();
    // The true argument leaves the ## part out of the measure, so the width is the visible text
    // plus the padding on both sides.
    const float expand_width =
        ImGui::CalcTextSize(expand.c_str(), nullptr, true).x + style.FramePadding.x * 2;
    const float collapse_width =
        ImGui::CalcTextSize(collapse.c_str(), nullptr, true).x + style.FramePadding.x * 2;
    const float right = ImGui::GetWindowContentRegionMax().x;
    // The pair must end at the right edge: with right at 400, widths of 90 and 100 and a spacing
    // of 8, it starts at 400 - 90 - 8 - 100 = 202. The max keeps it from starting left of the
    // cursor when the window is too narrow.
    ImGui::SameLine(
        std::max(ImGui::GetCursorPosX(), right - expand_width - style.ItemSpacing.x - collapse_width));
    if (ImGui::Button(collapse.c_str())) ui.state.ui.memory_expand_request = false;
    ImGui::SameLine();
    if (ImGui::Button(expand.c_str())) ui.state.ui.memory_expand_request = true;
}

enum class RowButton : std::uint8_t { None, Modify, Delete };

// memory_row_buttons: the delete button at the row's right edge, the modify button to its left.
RowButton memory_row_buttons(const ConfigUi& ui, const ListRow& row) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button_height = ImGui::GetFrameHeight();
    const float delete_width = ImGui::CalcTextSize("🗑").x + style.FramePadding.x * 2;
    const float modify_width = ImGui::CalcTextSize("✏").x + style.FramePadding.x * 2;
    // Centres the buttons in the row: a row from 100 to 126 with buttons 20 high gives 100 + (26 -
    // 20) / 2 = 103.
    const float top = row.min.y + (row.max.y - row.min.y - button_height) / 2;
    RowButton pressed = RowButton::None;
    // This moves the cursor back into a row that is already reserved; memory_row restores it
    // afterwards.
    ImGui::SetCursorScreenPos(ImVec2(row.max.x - delete_width - style.ItemSpacing.x - modify_width, top));
    if (ImGui::Button("✏##modify")) pressed = RowButton::Modify;
    item_tooltip(tr(ui.state.language_config, "tooltip_modify"));
    ImGui::SameLine();
    if (ImGui::Button("🗑##delete")) pressed = RowButton::Delete;
    item_tooltip(tr(ui.state.language_config, "tooltip_delete"));
    return pressed;
}

// One row: true when the row itself (not one of its buttons) was clicked.
bool memory_row(const ConfigUi& ui, const MemoryListColours& colours, const MemoryEntry& memory) {
    // The button identities are the same text in every row, so the memory's id is what tells one
    // row's buttons from another's.
    ImGui::PushID(memory.id);
    ImGui::SetNextItemAllowOverlap(); // the row's buttons lie over it
    const ListRow row = reserve_list_row(0, ImGui::GetContentRegionAvail().x, kMemoryRowHeight);
    const ImVec2 below = ImGui::GetCursorScreenPos();
    lit_or_hover(row, memory_is_lit(memory.frequency, ui.state.radio.active().hz),
                 {kLitMemoryFill, kLitOutline}, colours.hover_fill);
    const std::string mhz = memory_frequency_label(memory.frequency);
    const std::string mode = memory_mode_label(memory);
    row_texts(ui.fonts, row,
              {{TextStyle{FontRole::Proportional, kDefaultFontSize, colours.section_title}, mhz},
               {TextStyle{FontRole::Proportional, kModeFontSize, colours.mode}, mode},
               {TextStyle{FontRole::Proportional, kDefaultFontSize, colours.name}, memory.name}});
    const RowButton pressed = memory_row_buttons(ui, row);
    ImGui::PopID();
    // Without this the next row would be laid out from the buttons' line instead of from under
    // this row.
    ImGui::SetCursorScreenPos(below);
    ImGui::Dummy(ImVec2(0, kRowGap));
    // The entry belongs to the snapshot held by memory_sections, so it stays readable after the
    // delete changes the live list.
    if (pressed == RowButton::Delete) delete_listed_memory(ui.state, memory.id);
    if (pressed == RowButton::Modify) edit_memory(ui.state.ui.memory_form, memory);
    // A click on a button must not tune the radio as well, so the row's click counts only when
    // neither button was pressed.
    return row.clicked && pressed == RowButton::None;
}

// category_memory_rows: the section's rows that are on screen, from the snapshot the list was drawn from.
void category_memory_rows(const ConfigUi& ui, const MemoryListColours& colours, const MemoryList& list,
                          const MemoryGroup& group, std::optional<MemoryEntry>& clicked) {
    // group.rows holds positions in the list, not entries, so the list must be the one the groups
    // were made from: with rows {0, 4, 7}, i = 2 draws list[7].
    visible_rows(group.rows.size(), [&](std::size_t i) {
        const MemoryEntry& memory = list[group.rows[i]];
        if (memory_row(ui, colours, memory)) clicked = memory;
    });
}

void category_section(const ConfigUi& ui, const MemoryListColours& colours, const MemoryList& list,
                      const MemoryGroup& group, std::optional<MemoryEntry>& clicked) {
    const std::string& category = group.category;
    // The Always condition overrides the state a section remembers; with no request pending, the
    // section stays as the operator left it.
    if (const auto request = ui.state.ui.memory_expand_request)
        ImGui::SetNextItemOpen(*request, ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(colours.section_title));
    // The identity is the category's text, so each section remembers its own open state.
    const bool open =
        ImGui::TreeNodeEx(category.c_str(), ImGuiTreeNodeFlags_OpenOnArrow, "%s", category.c_str());
    // Popped before the early return, so the colour stack stays balanced and the rows do not
    // inherit the title's colour.
    ImGui::PopStyleColor();
    // Only an open node may be closed with TreePop, so a closed section leaves here.
    if (!open) return;
    category_memory_rows(ui, colours, list, group, clicked);
    ImGui::TreePop();
}

void memory_sections(const ConfigUi& ui, const MemoryListColours& colours) {
    if (ui.state.lists.memory_list.empty()) {
        ImGui::TextUnformatted(tr(ui.state.language_config, "status_no_memories_saved"));
        return;
    }
    std::optional<MemoryEntry> clicked;
    // A snapshot: a delete may replace the list while the rest of this frame draws from it.
    const MemoryList list = ui.state.lists.memory_list;
    for (const MemoryGroup& group : list.groups())
        category_section(ui, colours, list, group, clicked);
    // Tuning waits until the sections are drawn, so the radio state does not change between rows.
    // If several rows reported a click, the last one wins.
    if (clicked)
        tune_to_memory(ui.state, clicked->frequency, clicked->mode, clicked->is_data, clicked->filter,
                       clicked->preamp);
}

} // namespace

// The values follow the field order of MemoryListColours, and every theme but Light gets the
// second set. The hover fill's alpha of 15 or 12 out of 255 makes it a faint tint of about 5
// percent.
MemoryListColours memory_list_colours(Theme theme) {
    if (theme == Theme::Light)
        return {{70, 70, 75, 255}, {20, 20, 25, 255}, {70, 70, 75, 255}, {110, 110, 115, 255}, {0, 0, 0, 15}};
    return {{220, 220, 220, 255},
            {240, 240, 240, 255},
            {180, 180, 185, 255},
            {96, 96, 96, 255},
            {61, 61, 61, 12}};
}

void memory_list_section(const ConfigUi& ui) {
    const MemoryListColours colours = memory_list_colours(ui.state.settings.selected_theme);
    add_space(10);
    ImGui::Separator();
    memories_list_header(ui, colours);
    // Applies to the next window begun, which is the child: it grows with its content up to the
    // maximum height, then scrolls.
    ImGui::SetNextWindowSizeConstraints(ImVec2(64, 64), ImVec2(FLT_MAX, kMemoryListMaxHeight));
    if (ImGui::BeginChild("##memory_list", ImVec2(0, 0), ImGuiChildFlags_AutoResizeY))
        memory_sections(ui, colours);
    // Dear ImGui requires EndChild whatever BeginChild returned, so it stands outside the
    // condition.
    ImGui::EndChild();
    // A request left set would force every section again in each frame, and the operator could no
    // longer toggle one.
    ui.state.ui.memory_expand_request.reset();
}

} // namespace tavirex
