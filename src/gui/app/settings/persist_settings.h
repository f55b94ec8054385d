#pragma once
// Writes the whole remembered state: every settings key in one transaction, then "waterfall_history.bin",
// on the store's worker. Saves asked in a burst make one (see CoalescedJob): the state is taken when the save
// can run, on the window thread, which owns it. A failed save is said in the main bar until one is written.

#include "database/settings_store.h"
#include "gui/app/app_state.h"

namespace tavirex {

// The console's and the main bar's word for settings that could not be written, with the engine's reason.
inline constexpr const char* kSettingsNotSavedText = "⚠️ Réglages non enregistrés : {}";

// The 212 key and value pairs of the state, in the order they are saved.
SettingPairs settings_pairs_of(const AppState& state);

// A change that is complete: saved now, or as soon as the save running ends.
void persist_settings(const AppState& state);
// One step of a change that goes on (a slider moving): saved within a second.
void persist_settings_soon(const AppState& state);
// The change has ended (the slider let go): a save its steps asked is written now.
void settle_settings_save(const AppState& state);

// Hands the save asked to the worker when it falls due and none runs; called in every frame. When a save
// waits for its time, the instant it falls due (for a timed repaint).
std::optional<Instant> serve_settings_save(const AppState& state);

// The close's save, queued whatever runs: with a lock held it waits at most 2 s (see StoreWork::finish),
// and a failure is said on the console in one line.
void persist_settings_for_close(const AppState& state);

} // namespace tavirex
