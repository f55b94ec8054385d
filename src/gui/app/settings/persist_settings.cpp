#include "gui/app/settings/persist_settings.h"

#include "gui/app/settings/settings_binding.h"
#include "gui/app/waterfall_history.h"

namespace tavirex {

SettingPairs settings_pairs_of(const AppState& state) {
    return settings_pairs(state);
}

void persist_settings(const AppState& state) {
    // Every failure is silent: nothing can be done about it here, and the next save writes everything again.
    // Defaults taken because the table could not be read at start are never written over it.
    if (!state.ui.settings_unread) (void)save_settings(settings_pairs_of(state));
    (void)write_waterfall_history(kWaterfallHistoryFile, state.scope.waterfall_history);
}

} // namespace tavirex
