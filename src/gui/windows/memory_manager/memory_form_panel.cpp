/*
 * Draws the form that adds or edits a memory, anew each frame, with its widgets writing straight
 * into the MemoryForm kept in the application state. The rows come first, then the check of what
 * they hold, then the buttons that depend on it, and last the notice. Columns are ImGui groups set
 * side by side, so each label stays above its own field.
 */
#include "gui/windows/memory_manager/memory_form_panel.h"

#include "gui/app/language/language_config.h"
#include "gui/app/memory_groups.h"
#include "gui/app/memory_manager_actions.h"
#include "gui/app/notice_text.h"
#include "gui/theme/accent_colour.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/native_tooltip.h"
#include "gui/widgets/ui_helpers.h"

#include <algorithm>
#include <fmt/format.h>
#include <imgui.h>
#include <string>

namespace tavirex {
namespace {

constexpr float kColumnGap = 10;
// The toolkit's default width is a share of the window's: both columns of a row would not fit beside each
// other.
constexpr float kTextFieldWidth = 260;
constexpr float kExistingChoiceWidth = 110;
constexpr float kModeChoiceWidth = 100;
// The choice lists the modes in this order.
constexpr std::array<RadioMode, 5> kModes{RadioMode::Lsb, RadioMode::Usb, RadioMode::Am, RadioMode::Cw,
                                          RadioMode::Fm};
constexpr Rgba8 kNoticeColour{255, 140, 90, 255};

std::string_view text_of(const ConfigUi& ui, std::string_view key) {
    return tr(ui.state.language_config, key);
}

// A translated label with a fixed identity, so equal translations stay apart.
std::string labelled(const ConfigUi& ui, std::string_view key) {
    // ImGui draws only what stands before "##" but makes the identity from the whole string, so
    // two buttons both translated "OK" still differ by their keys.
    return fmt::format("{}##{}", text_of(ui, key), key);
}

void plain_label(std::string_view text) {
    // A view need not end in a zero byte, so both ends are given. Unlike ImGui::Text, this call
    // also leaves a percent sign in a translation alone.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// The label at the top of a column. A column after another on the same line inherits its text offset; every
// column label takes the offset of a framed widget, so the labels, and the fields under them, line up.
void column_label(std::string_view text) {
    ImGui::AlignTextToFramePadding();
    plain_label(text);
}

void category_choices(const ConfigUi& ui, MemoryForm& form) {
    // Leaves before SameLine, which would otherwise pull the first preset button up beside the
    // text field.
    if (ui.state.lists.memory_list.empty()) return;
    ImGui::SameLine();
    // end_choice is called only for a choice that opened, so this return skips it.
    if (!begin_choice("##existing_categories", kExistingChoiceWidth, text_of(ui, "lbl_existing_dropdown")))
        return;
    const std::vector<MemoryGroup>& groups = ui.state.lists.memory_list.groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (choice_entry(i, groups[i].category, groups[i].category == form.category))
            form.category = groups[i].category;
    end_choice();
}

void category_field(const ConfigUi& ui, MemoryForm& form) {
    // The group makes the field, the choice and the presets one item. Without it, the caller's
    // SameLine would set the name column beside the last preset button instead of beside the whole
    // column.
    ImGui::BeginGroup();
    column_label(text_of(ui, "lbl_category_band"));
    (void)text_field("##category", form.category, kTextFieldWidth, kMemoryFieldMaxBytes);
    category_choices(ui, form);
    for (std::size_t i = 0; i < kCategoryPresets.size(); ++i) {
        // Skipped for the first preset, so the buttons start a row of their own under the field.
        if (i > 0) ImGui::SameLine();
        if (ImGui::Button(labelled(ui, kCategoryPresets[i].button_key).c_str()))
            form.category = kCategoryPresets[i].category;
    }
    ImGui::EndGroup();
}

void memory_form_name_rows(const ConfigUi& ui, MemoryForm& form) {
    category_field(ui, form);
    ImGui::SameLine(0, kColumnGap);
    ImGui::BeginGroup();
    column_label(text_of(ui, "lbl_description_name"));
    (void)text_field("##name", form.name, kTextFieldWidth, kMemoryFieldMaxBytes);
    ImGui::EndGroup();
}

void memory_form_frequency_rows(const ConfigUi& ui, MemoryForm& form) {
    ImGui::BeginGroup();
    column_label(text_of(ui, "lbl_frequency_mhz"));
    (void)text_field("##frequency", form.frequency_mhz, kTextFieldWidth);
    ImGui::EndGroup();
    ImGui::SameLine(0, kColumnGap);
    ImGui::BeginGroup();
    column_label(text_of(ui, "lbl_mode"));
    if (begin_choice("##mode", kModeChoiceWidth, radio_mode_name(form.mode))) {
        for (std::size_t i = 0; i < kModes.size(); ++i)
            if (choice_entry(i, radio_mode_settings_text(kModes[i]), kModes[i] == form.mode))
                form.mode = kModes[i];
        end_choice();
    }
    ImGui::EndGroup();
}

template <std::size_t N>
void radio_choices(const std::array<const char*, N>& labels, std::uint8_t first, std::uint8_t& value) {
    // Button i stands for `first` + i: with filters counted from 1, "FIL2" stores 2, while with
    // preamps counted from 0, "AMP1" stores 1. A value outside the range marks no button. SameLine
    // comes before each button, so the caller must have drawn the row's label first.
    for (std::size_t i = 0; i < N; ++i) {
        ImGui::SameLine();
        const auto choice = static_cast<std::uint8_t>(first + i);
        if (ImGui::RadioButton(labels[i], value == choice)) value = choice;
    }
}

void memory_form_options_row(const ConfigUi& ui, MemoryForm& form) {
    (void)ImGui::Checkbox(labelled(ui, "chk_mode_data").c_str(), &form.is_data);
    ImGui::SameLine(0, kColumnGap);
    ImGui::AlignTextToFramePadding();
    plain_label(text_of(ui, "lbl_filter"));
    radio_choices(std::array<const char*, 3>{"FIL1", "FIL2", "FIL3"}, 1, form.filter);
    ImGui::SameLine(0, kColumnGap);
    plain_label(text_of(ui, "lbl_pamp"));
    radio_choices(std::array<const char*, 3>{"OFF", "AMP1", "AMP2"}, 0, form.preamp);
}

void memory_form_buttons(const ConfigUi& ui, const std::string& problem) {
    MemoryForm& form = ui.state.ui.memory_form;
    // A disabled ImGui button does not report clicks, so a form with a problem cannot reach
    // store_memory_form from here. Begin and End are called in both cases, since ImGui needs them
    // paired.
    ImGui::BeginDisabled(!problem.empty());
    const bool store = ImGui::Button(
        labelled(ui, form.editing_id ? "btn_save_modifications" : "btn_add_to_database").c_str());
    ImGui::EndDisabled();
    ImGui::SameLine();
    const bool capture = ImGui::Button(labelled(ui, "btn_capture_current_state").c_str());
    item_tooltip(tr(ui.state.language_config, "tooltip_capture_current_state"));
    bool cancel = false;
    if (form.editing_id) {
        ImGui::SameLine();
        cancel = ImGui::Button(labelled(ui, "btn_cancel").c_str());
    }
    // The clicks are acted on once the row is complete. `editing_id` decides both the first
    // button's label and whether Cancel is there, so an action that changes the form midway could
    // leave the row half in one state and half in the other.
    if (store) store_memory_form(ui.state);
    if (capture) capture_current_state(ui.state);
    if (cancel) cancel_memory_edit(form);
}

// What keeps the form from being stored, once something has been typed, or what the last action could not
// do.
void memory_form_notice(const ConfigUi& ui, const std::string& problem) {
    const MemoryForm& form = ui.state.ui.memory_form;
    // The last action's notice wins over the problem, and the problem waits until a frequency or a
    // name is there. An untouched form thus shows no complaint, even while its store button is
    // disabled; a category or mode alone does not count as typed.
    const bool typed = !form.frequency_mhz.empty() || !form.name.empty();
    // All the branches name existing strings, so the reference binds without a copy; the last one
    // yields `notice` because it is known to be empty there.
    const std::string& french = !form.notice.empty() ? form.notice : (typed ? problem : form.notice);
    if (french.empty()) return;
    const std::string text = notice_text(ui.state.language_config, french);
    ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(kNoticeColour));
    // The wrap position is an x coordinate in the window, not a width, hence the cursor's position
    // is added. A panel 120 wide still wraps at 200 past the cursor.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(ui.width, 200.0f));
    plain_label(text);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

} // namespace

std::string_view memory_form_heading_key(const MemoryForm& form) {
    return form.editing_id ? "lbl_modify_memory" : "lbl_add_memory";
}

void memory_form_panel(const ConfigUi& ui) {
    MemoryForm& form = ui.state.ui.memory_form;
    group_box([&] {
        label(ui.fonts,
              TextStyle{shell::FontRole::Proportional, shell::kDefaultFontSize,
                        accent_colour(ui.state.settings.selected_theme)},
              text_of(ui, memory_form_heading_key(form)));
        add_space(5);
        memory_form_name_rows(ui, form);
        add_space(5);
        memory_form_frequency_rows(ui, form);
        add_space(5);
        memory_form_options_row(ui, form);
        add_space(10);
        // Computed after the rows, so the store button already follows what was typed in this
        // frame. The selected radio counts too: changing it can make the same form storable or
        // not.
        const std::string problem = memory_form_problem(form, ui.state.settings.selected_radio);
        memory_form_buttons(ui, problem);
        // Again: a click above may just have changed the form.
        memory_form_notice(ui, memory_form_problem(form, ui.state.settings.selected_radio));
    });
}

} // namespace tavirex
