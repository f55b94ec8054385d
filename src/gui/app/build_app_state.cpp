#include "gui/app/build_app_state.h"

#include "database/database.h"
#include "database/settings_store.h"
#include "gui/app/info_text.h"
#include "gui/app/loaded_settings.h"
#include "gui/app/serial_port_choice.h"
#include "gui/app/settings/settings_binding.h"

#include <cstdio>
#include <fmt/format.h>
#include <optional>
#include <string>

namespace tavirex {
namespace {

// The first store failure of the start names itself on standard error and stays in the status.
void report_store_failure(std::optional<std::string>& failure, const std::string& error) {
    fmt::print(stderr, "{}\n", fmt::format(fmt::runtime(kStoreFailureText), error));
    std::fflush(stderr);
    if (!failure) failure = error;
}

void enforce_minimum_window_sizes(AppState& state, std::optional<std::string>& store_failure) {
    if (!apply_minimum_window_sizes(state.settings) || state.ui.settings_unread) return;
    if (const Status saved = save_settings(window_size_pairs(state.settings)); !saved) {
        report_store_failure(store_failure, saved.error());
        return;
    }
    std::fputs(kMinimumSizeCorrectedLine, stdout);
    std::fflush(stdout);
}

} // namespace

AppState build_app_state(AppServices services) {
    AppState state;
    state.services = std::move(services);

    state.link.serial_port_list = state.services.list_serial_ports();
    const std::string fallback_port = fallback_port_name(state.link.serial_port_list);
    std::optional<std::string> store_failure;
    if (auto memories = open_store())
        state.lists.memory_list = std::move(*memories);
    else
        report_store_failure(store_failure, memories.error());

    // Settings the start could not read are not overwritten by the defaults it goes on with.
    auto stored = read_settings_table();
    if (!stored) {
        report_store_failure(store_failure, stored.error());
        state.ui.settings_unread = true;
    }
    read_settings(state, stored ? *stored : SettingsMap{}, fallback_port);
    make_loaded_values_usable(state);

    state.radio.last_sent_frequency = state.radio.active().hz;
    state.ui.eibi_search_text.clear();
    // The EiBi lists are read by the store's worker and shown once they arrive (the first frames hand the
    // read over): the window comes up without waiting for a store another program holds.
    state.store->list_reads().ask(state.now(), Due::AtOnce);

    prepare_scope(state);
    load_keyer(state);
    load_waterfall(state.scope);
    state.ui.info_text = load_info_text(kInfoTextFile);
    enforce_minimum_window_sizes(state, store_failure);

    const Instant now = state.now();
    state.link.last_frequency_send = now;
    state.link.last_local_change = now;
    state.link.status_text = kReadyStatusText;
    if (store_failure) {
        state.ui.store_error = fmt::format(fmt::runtime(kStoreFailureText), *store_failure);
        if (state.ui.settings_unread) *state.ui.store_error += kDefaultsInUseText;
    }
    return state;
}

} // namespace tavirex
