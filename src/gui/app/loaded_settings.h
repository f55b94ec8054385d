#pragma once
// What the state does with settings just read from the table, at start and after a settings import: values
// that would make allocations absurd are bounded, and the scope, waterfall and keyer are set up for them.

#include "gui/app/app_state.h"

namespace tavirex {

// Bounds the waterfall's size and makes every window geometry usable.
void make_loaded_values_usable(AppState& state);

// The scope centred on the current frequency, its texture to be made again.
void prepare_scope(AppState& state);

// A black picture of the stored size, then the kept lines of the last run painted into it.
void load_waterfall(ScopeState& scope);

// The keyer's window flag and its routing line for the loaded settings.
void load_keyer(AppState& state);

} // namespace tavirex
