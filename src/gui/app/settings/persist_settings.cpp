#include "gui/app/settings/persist_settings.h"

#include "gui/app/settings/settings_binding.h"
#include "gui/app/waterfall_history.h"

#include <optional>

namespace tavirex {

SettingPairs settings_pairs_of(const AppState& state) {
    return settings_pairs(state);
}

void persist_settings(const AppState& state) {
    // Defaults taken because the table could not be read at start are never written over it.
    std::optional<SettingPairs> pairs;
    if (!state.ui.settings_unread) pairs = settings_pairs_of(state);
    // The writing runs on the store's worker with a copy of what is saved now: a store another program
    // holds locked never holds up the window thread. Every failure is silent: nothing can be done about it
    // here, and the next save writes everything again.
    (void)state.store->submit([pairs = std::move(pairs), history = state.scope.waterfall_history](
                                  const std::atomic<bool>&) -> StoreResult {
        if (pairs) (void)save_settings(*pairs);
        (void)write_waterfall_history(kWaterfallHistoryFile, history);
        return {};
    });
}

} // namespace tavirex
