#include "database/eibi_import.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

#include <cstdint>

namespace tavirex {
namespace {

constexpr std::string_view kDeleteSql = "DELETE FROM eibi";
constexpr std::string_view kInsertSql =
    "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)";

Status bind_entry(Statement& insert, const EibiEntry& entry) {
    if (auto bound = insert.bind_int64(1, static_cast<std::int64_t>(entry.frequency)); !bound) return bound;
    if (auto bound = insert.bind_text(2, entry.station); !bound) return bound;
    if (auto bound = insert.bind_text(3, entry.time); !bound) return bound;
    if (auto bound = insert.bind_text(4, entry.language); !bound) return bound;
    return insert.bind_text(5, entry.target);
}

// The rows stored; the first error stops it (the caller's transaction then rolls back).
Result<std::size_t> insert_entries(Connection& connection, std::span<const EibiEntry> entries) {
    auto insert = connection.prepare(kInsertSql);
    if (!insert) return make_error(insert.error());
    std::size_t stored = 0;
    for (const EibiEntry& entry : entries) {
        if (auto bound = bind_entry(*insert, entry); !bound) return make_error(bound.error());
        if (auto written = insert->run(); !written) return make_error(written.error());
        stored += static_cast<std::size_t>(connection.changes());
        insert->reset();
    }
    return stored;
}

EibiImportOutcome failed(EibiImportStep step, std::string text) {
    return EibiImportOutcome{0, EibiImportError{step, std::move(text)}};
}

} // namespace

EibiImportOutcome replace_eibi_table(std::span<const EibiEntry> entries) {
    auto connection = open_database();
    if (!connection) return failed(EibiImportStep::Open, connection.error());
    auto transaction = Transaction::begin(*connection);
    if (!transaction) return failed(EibiImportStep::Begin, transaction.error());
    if (auto deleted = connection->execute(kDeleteSql); !deleted)
        return failed(EibiImportStep::Write, deleted.error());
    auto stored = insert_entries(*connection, entries);
    if (!stored) return failed(EibiImportStep::Write, stored.error());
    if (auto committed = transaction->commit(); !committed)
        return failed(EibiImportStep::Commit, committed.error());
    return EibiImportOutcome{*stored, std::nullopt};
}

} // namespace tavirex
