#pragma once
// The memory manager's form: category, name, frequency, mode, DATA, filter and preamplifier, with the
// buttons that store it, capture the radio's current state into it and cancel a modification.

#include "gui/app/memory_form_rules.h"
#include "gui/widgets/form_rows.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tavirex {

// A category or name of the longest accepted length fits in its field whatever its characters.
inline constexpr std::size_t kMemoryFieldMaxBytes = kMemoryTextMaxChars * 4;

struct CategoryPreset {
    std::string_view button_key;
    std::string_view category;
};

// The categories of the default memories, offered as one-click buttons.
inline constexpr std::array<CategoryPreset, 4> kCategoryPresets{{
    {"tag_urgency", "🔴 URGENCE & SÉCURITÉ HF"},
    {"tag_swl", "📻 RADIODIFFUSION (SWL)"},
    {"tag_aero", "✈️ AVIATION & VOLMET"},
    {"tag_time", "⏰ SIGNAUX HORAIRES"},
}};

// The heading "add" or "modify" as the form stands.
std::string_view memory_form_heading_key(const MemoryForm& form);

// Draws the framed form at the cursor; a button click acts in this frame.
void memory_form_panel(const ConfigUi& ui);

} // namespace tavirex
