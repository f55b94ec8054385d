#include "gui/app/station_list_reads.h"

#include "database/eibi.h"

#include <string>
#include <utility>

namespace tavirex {

void refresh_eibi_lists(AppState& state) {
    state.store->list_reads().ask(state.now(), Due::AtOnce);
    serve_list_reads(state);
}

void serve_list_reads(AppState& state) {
    CoalescedJob& reads = state.store->list_reads();
    if (!reads.take_due(state.now())) return;
    // What is asked is taken now that the read can run: the latest tune of a burst.
    const std::uint64_t hz = state.radio.active().hz;
    const Status queued = state.store->submit(
        [&reads, hz, text = state.ui.eibi_search_text](const std::atomic<bool>& stopping) -> StoreResult {
            const JobEnd end(reads);
            if (stopping.load()) return {}; // the program closes: nobody will see the lists
            StationLists lists;
            lists.eibi_results = search_eibi(text, hz);
            lists.nearby_stations = eibi_near_frequency(hz);
            return [lists = std::move(lists)](AppState& state, WindowCommands&) mutable {
                state.lists.eibi_results = std::move(lists.eibi_results);
                state.lists.nearby_stations = std::move(lists.nearby_stations);
            };
        });
    if (!queued) reads.ended();
}

} // namespace tavirex
