#pragma once
// Writes the whole remembered state: every settings key in one transaction, then "waterfall_history.bin",
// on the store's worker (the values are taken at the call). Failures are silent; the next save writes
// everything again.

#include "database/settings_store.h"
#include "gui/app/app_state.h"

namespace tavirex {

// The 212 key and value pairs of the state, in the order they are saved.
SettingPairs settings_pairs_of(const AppState& state);

void persist_settings(const AppState& state);

} // namespace tavirex
