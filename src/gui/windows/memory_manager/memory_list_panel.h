#pragma once
// The memory manager's list: one collapsible section per category, each memory a row that tunes the radio
// on a click, with buttons to load it into the form and to delete it.

#include "gui/app/settings/theme.h"
#include "gui/theme/colour.h"
#include "gui/widgets/form_rows.h"

namespace tavirex {

inline constexpr float kMemoryListMaxHeight = 210;
inline constexpr float kMemoryRowHeight = 26;

struct MemoryListColours {
    Rgba8 heading;
    Rgba8 section_title; // also a row's frequency
    Rgba8 name;
    Rgba8 mode;
    Rgba8 hover_fill;
};

MemoryListColours memory_list_colours(Theme theme);

// Draws the heading row and the scroll area at the cursor; a click acts in this frame, and a pending
// expand or collapse order applies to every section and then ends.
void memory_list_section(const ConfigUi& ui);

} // namespace tavirex
