#pragma once
// After a settings import: the stored settings become the running ones, read as a start reads them, so that
// the next save (which writes the whole running state) keeps what was imported rather than undoing it.

#include "database/settings_store.h"
#include "gui/app/app_state.h"
#include "gui/app/window_commands.h"

namespace tavirex {

// Reads the settings the imported file held (`file`: key to text) into the state; every other setting keeps
// its running value, so a file without a frequency does not retune. A file's "frequency" (and "mode",
// "filter", "is_data_mode") stands for the active VFO's own key when that key is absent. Applied at once:
// radio values of the state (not sent, but the frequency, clamped to the model, goes out through the
// per-frame push when the link is up), theme, language, performance profile, shown windows with their
// places and sizes (open ones are moved through `windows`), scope and waterfall settings (a new waterfall
// size reloads the kept lines), keyer slots. Used from the next connect: model, connection mode, port, speed
// and network; while a link is up its connection mode and model stay the running ones (and are saved so).
// Used when a sound bridge starts again: the sound cards. The renderer is read at start only. An empty map
// changes nothing.
void apply_imported_settings(AppState& state, const SettingsMap& file, WindowCommands& windows);

} // namespace tavirex
