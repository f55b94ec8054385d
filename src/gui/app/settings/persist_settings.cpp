#include "gui/app/settings/persist_settings.h"

#include "gui/app/settings/settings_binding.h"
#include "gui/app/waterfall_history.h"

#include <cstdio>
#include <fmt/format.h>
#include <optional>
#include <utility>

namespace tavirex {
namespace {

// What a save writes, taken on the window thread.
struct SettingsSnapshot {
    std::optional<SettingPairs> pairs; // none: the table could not be read at start, its rows stay
    decltype(ScopeState::waterfall_history) history;
    std::uint64_t imports_applied = 0; // the settings imports the running state held
    const SettingsImportLog* imports = nullptr;
};

SettingsSnapshot snapshot_of(const AppState& state) {
    SettingsSnapshot snapshot;
    // Defaults taken because the table could not be read at start are never written over it.
    if (!state.ui.settings_unread) snapshot.pairs = settings_pairs_of(state);
    snapshot.history = state.scope.waterfall_history;
    snapshot.imports = &state.store->settings_imports();
    snapshot.imports_applied = snapshot.imports->applied_count();
    return snapshot;
}

// Writes the snapshot; the settings' failure, if any (the waterfall file's is not reported). Keys an import
// wrote after the snapshot was taken keep the imported values.
Status write_snapshot(const SettingsSnapshot& snapshot) {
    Status saved =
        snapshot.pairs
            ? save_settings(snapshot.imports->without_newer(*snapshot.pairs, snapshot.imports_applied))
            : Status{};
    (void)write_waterfall_history(kWaterfallHistoryFile, snapshot.history);
    return saved;
}

StoreResult saved_result(Status saved) {
    return [saved = std::move(saved)](AppState& state, WindowCommands&) {
        if (saved)
            state.ui.settings_save_failure.reset();
        else
            state.ui.settings_save_failure = fmt::format(fmt::runtime(kSettingsNotSavedText), saved.error());
    };
}

void ask(const AppState& state, Due when) {
    state.store->settings_saves().ask(state.now(), when);
    (void)serve_settings_save(state);
}

} // namespace

SettingPairs settings_pairs_of(const AppState& state) {
    return settings_pairs(state);
}

void persist_settings(const AppState& state) {
    ask(state, Due::AtOnce);
}

void persist_settings_soon(const AppState& state) {
    ask(state, Due::Soon);
}

void settle_settings_save(const AppState& state) {
    state.store->settings_saves().hurry(state.now());
    (void)serve_settings_save(state);
}

std::optional<Instant> serve_settings_save(const AppState& state) {
    CoalescedJob& saves = state.store->settings_saves();
    if (!saves.take_due(state.now())) return saves.due();
    const Status queued = state.store->submit(
        [&saves, snapshot = snapshot_of(state)](const std::atomic<bool>&) -> StoreResult {
            const JobEnd end(saves);
            return saved_result(write_snapshot(snapshot));
        },
        [](const std::string& error) { return saved_result(make_error(error)); });
    // Only a worker that has finished refuses a job: the program is closing, and the close's own save
    // says whether it was written.
    if (!queued) saves.ended();
    return std::nullopt;
}

void persist_settings_for_close(const AppState& state) {
    // The close's result is never applied: the failure is said where the operator still sees it.
    const auto say = [](const Status& saved) {
        if (saved) return;
        fmt::print(stderr, "{}\n", fmt::format(fmt::runtime(kSettingsNotSavedText), saved.error()));
        std::fflush(stderr);
    };
    const Status queued = state.store->submit(
        [snapshot = snapshot_of(state), say](const std::atomic<bool>&) -> StoreResult {
            say(write_snapshot(snapshot));
            return {};
        },
        [say](const std::string& error) -> StoreResult {
            say(make_error(error));
            return {};
        });
    say(queued);
}

} // namespace tavirex
