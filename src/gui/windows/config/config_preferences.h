#pragma once
// The configuration window's rows about the program itself and the PC's sound cards: the performance
// profile, the language and the renderer, then the routing of the sound cards to the two audio bridges.
// They sit between the radio rows and the virtual COM ports, inside the part locked while a link is up.

#include "gui/widgets/form_rows.h"

namespace tavirex {

// Fills the sound-card lists when both are empty (the first drawing, or a PC without audio devices).
void refresh_empty_sound_card_lists(ConfigUi& ui);

// The profile, language and renderer rows with the renderer's note.
void preference_rows(ConfigUi& ui);

// The spacing and separator above the sound-card routing, the routing rows and their refresh button.
void sound_card_section(ConfigUi& ui);

} // namespace tavirex
