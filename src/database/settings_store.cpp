#include "database/settings_store.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

namespace tavirex {
namespace {

constexpr std::string_view kReadSql = "SELECT key, value FROM settings";
constexpr std::string_view kUpsertSql = "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

Status write_pairs(Connection& connection, std::span<const SettingPair> pairs) {
    auto upsert = connection.prepare(kUpsertSql);
    if (!upsert) return make_error(upsert.error());
    for (const auto& [key, value] : pairs) {
        if (auto bound = upsert->bind_text(1, key); !bound) return bound;
        if (auto bound = upsert->bind_text(2, value); !bound) return bound;
        if (auto written = upsert->run(); !written) return written;
        upsert->reset();
    }
    return {};
}

} // namespace

SettingsMap load_settings() {
    SettingsMap settings;
    auto connection = open_database();
    if (!connection) return settings;
    auto query = connection->prepare(kReadSql);
    if (!query) return settings;
    while (true) {
        auto outcome = query->step();
        if (!outcome || *outcome == StepOutcome::Done) return settings; // a step error keeps what was read
        auto key = query->column_text(0);
        auto value = query->column_text(1);
        if (key && value) settings.insert_or_assign(std::move(*key), std::move(*value));
    }
}

Status save_settings(std::span<const SettingPair> pairs) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto transaction = Transaction::begin(*connection);
    if (!transaction) return make_error(transaction.error());
    // The statement is finished before the commit; the guard rolls back on every early return.
    if (auto written = write_pairs(*connection, pairs); !written) return written;
    return transaction->commit();
}

} // namespace tavirex
