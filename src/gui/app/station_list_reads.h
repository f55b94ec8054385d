#pragma once
// The EiBi lists (the search's results and the stations near the frequency) read again on the store's
// worker: asked on every tune, read once for a burst, shown when they arrive; the lists drawn until then
// stay.

#include "gui/app/app_state.h"

namespace tavirex {

// Asks for `eibi_results` and `nearby_stations` at the current frequency and search text.
void refresh_eibi_lists(AppState& state);

// Hands the read asked to the worker once the one before has ended; called in every frame.
void serve_list_reads(AppState& state);

} // namespace tavirex
