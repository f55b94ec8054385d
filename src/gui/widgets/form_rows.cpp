/*
 * Building blocks for settings forms, each drawn and evaluated in one call per frame. A choice is
 * a sequence: begin_choice, then, only if it returned true, the entries and one end_choice. Texts
 * that ImGui needs null-terminated are copied into a string first, since a string_view does not
 * promise a terminator.
 */
#include "gui/widgets/form_rows.h"

#include "gui/shell/fonts/glyph_demand.h"
#include "gui/theme/accent_colour.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/label_colour.h"
#include "gui/widgets/ui_helpers.h"

#include <algorithm>
#include <imgui.h>

namespace tavirex {

// Lowers the text to the baseline of a framed field and stays on the line, so the next widget
// drawn lands beside it.
void row_label(std::string_view text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::SameLine();
}

bool begin_choice(const char* id, float width, std::string_view closed_text) {
    const std::string preview(closed_text);
    ImGui::SetNextItemWidth(width);
    return ImGui::BeginCombo(id, preview.c_str());
}

void end_choice() {
    ImGui::EndCombo();
}

bool choice_entry(std::size_t index, std::string_view text, bool selected) {
    // Entries are told apart by their place, so two equal names stay two entries.
    ImGui::PushID(static_cast<int>(index));
    const std::string label(text);
    const bool clicked = ImGui::Selectable(label.c_str(), selected);
    // Makes an opened list start at the current choice.
    if (selected) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
    return clicked;
}

FieldEdit text_field(const char* id, std::string& text, float width, std::size_t max_bytes) {
    // The field edits a copy: with max_bytes at 5, a text of 8 bytes shows its first 5 in a buffer
    // of 6, the last byte being the terminator.
    std::string buffer(text, 0, std::min(text.size(), max_bytes));
    buffer.resize(max_bytes + 1, '\0');
    if (width > 0) ImGui::SetNextItemWidth(width);
    FieldEdit edit;
    // The state follows every keystroke; only an edit writes back, so a longer stored text shown cut stays
    // whole.
    if (ImGui::InputText(id, buffer.data(), buffer.size())) {
        // Assigning from the pointer stops at the first null, so the buffer's unused tail does not
        // get into the text.
        text.assign(buffer.data());
        edit.changed = true;
    }
    // This asks about the last item, so it must directly follow the field. It is also true when
    // the field is left without an edit.
    edit.lost_focus = ImGui::IsItemDeactivated();
    // Comes after the write-back, so characters typed in this frame are noted too.
    shell::note_drawn_text(text);
    return edit;
}

// The accent is looked up at each drawing, so a change of theme shows the next time the heading is
// drawn.
void heading(const ConfigUi& ui, std::string_view text) {
    label(ui.fonts,
          TextStyle{shell::FontRole::Strong, shell::kDefaultFontSize,
                    accent_colour(ui.state.settings.selected_theme)},
          text);
}

void note(const ConfigUi& ui, std::string_view text, float size) {
    const shell::ScopedFont font(ui.fonts, shell::FontRole::Italic, size);
    ImGui::PushStyleColor(ImGuiCol_Text, label_im_colour(Rgba8{160, 160, 160, 255}));
    // A wrap position of 0 means the right edge of the window's content area, so long notes break
    // there.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

} // namespace tavirex
