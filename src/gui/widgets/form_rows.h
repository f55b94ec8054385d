#pragma once
// The building blocks of the configuration window's rows: a label before its widget, combo boxes with a fixed
// identity, single-line text fields that tell when they lose the keyboard focus, headings and notes.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tavirex {

// What a configuration row needs in hand.
struct ConfigUi {
    AppState& state;
    const shell::FontRegistry& fonts;
    float width = 0; // the drawing area's width
};

// Longest text a field accepts; port names and addresses are far shorter.
inline constexpr std::size_t kConfigFieldMaxBytes = 255;

// The label of a row, followed on the same line by its widget.
void row_label(std::string_view text);

// Opens a combo box `width` wide showing `closed_text`; true while its drop-down is open (then call
// end_choice). `id` is the box's fixed identity.
bool begin_choice(const char* id, float width, std::string_view closed_text);
void end_choice();

// One entry of an open drop-down; true when clicked.
bool choice_entry(std::size_t index, std::string_view text, bool selected);

struct FieldEdit {
    bool changed = false;    // the text was edited in this frame
    bool lost_focus = false; // the field held the keyboard focus in the previous frame and no longer does
};

// A single-line text field editing `text` in place (at most `max_bytes`); `width` 0 keeps the toolkit's
// default width.
FieldEdit text_field(const char* id, std::string& text, float width = 0,
                     std::size_t max_bytes = kConfigFieldMaxBytes);

// A section heading in strong text and the theme's accent colour.
void heading(const ConfigUi& ui, std::string_view text);

// A grey italic note, wrapped to the drawing area.
void note(const ConfigUi& ui, std::string_view text, float size);

} // namespace tavirex
