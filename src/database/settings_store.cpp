/*
 * Reads the settings table into a map and writes pairs back, opening a connection for each call.
 * Both readers share read_rows and differ in what a failure becomes: load_settings drops it and
 * returns the rows it has, read_settings_table returns the error. Writing runs one prepared upsert
 * per pair inside a transaction.
 */
#include "database/settings_store.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

namespace tavirex {
namespace {

constexpr std::string_view kReadSql = "SELECT key, value FROM settings";

Status write_pairs(Connection& connection, std::span<const SettingPair> pairs) {
    auto upsert = connection.prepare(kUpsertSettingSql);
    if (!upsert) return make_error(upsert.error());
    for (const auto& [key, value] : pairs) {
        if (auto bound = upsert->bind_text(1, key); !bound) return bound;
        if (auto bound = upsert->bind_text(2, value); !bound) return bound;
        if (auto written = upsert->run(); !written) return written;
        // SQLite refuses to bind on a statement that has been stepped and not reset.
        upsert->reset();
    }
    return {};
}

// Reads rows until the end, or until a step error, which `complete` then holds.
SettingsMap read_rows(Statement& query, Status& complete) {
    SettingsMap settings;
    while (true) {
        auto outcome = query.step();
        // `complete` is written only on failure, so the caller must pass it in the success state.
        if (!outcome) complete = make_error(outcome.error());
        if (!outcome || *outcome == StepOutcome::Done) return settings;
        auto key = query.column_text(0);
        auto value = query.column_text(1);
        // A row whose key or value is not text, or not valid UTF-8, is skipped without an error.
        if (key && value) settings.insert_or_assign(std::move(*key), std::move(*value));
    }
}

} // namespace

SettingsMap load_settings() {
    auto connection = open_database();
    if (!connection) return {};
    auto query = connection->prepare(kReadSql);
    if (!query) return {};
    Status ignored;
    return read_rows(*query, ignored); // a step error keeps what was read
}

Result<SettingsMap> read_settings_table() {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto query = connection->prepare(kReadSql);
    if (!query) return make_error(query.error());
    Status complete;
    SettingsMap settings = read_rows(*query, complete);
    if (!complete) return make_error(complete.error());
    return settings;
}

Status save_settings(std::span<const SettingPair> pairs) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    // Declared after the connection, so it is destroyed first and can still roll back through it.
    auto transaction = Transaction::begin(*connection);
    if (!transaction) return make_error(transaction.error());
    // The statement is finished before the commit; the guard rolls back on every early return.
    if (auto written = write_pairs(*connection, pairs); !written) return written;
    return transaction->commit();
}

} // namespace tavirex
