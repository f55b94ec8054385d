#include "gui/dialogs/config_preferences.h"

namespace tavirex {

// These rows are not written yet: the window keeps their places and draws nothing there.

void refresh_empty_sound_card_lists(ConfigUi&) {}

void preference_rows(ConfigUi&) {}

void sound_card_section(ConfigUi&) {}

} // namespace tavirex
