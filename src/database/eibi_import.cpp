/*
 * Gathers schedule entries in a temporary table, then swaps them into the real one inside a
 * transaction. A staging object owns both the connection and the prepared insert, because the
 * temporary table exists on that connection alone. Entries are added first and the replacement is
 * run last; adding leaves the real table untouched. Errors in the replacement carry the step that
 * failed, so the caller can choose its message.
 */
#include "database/eibi_import.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

#include <cstdint>

namespace tavirex {
namespace {

constexpr std::string_view kStagingSql =
    "CREATE TEMP TABLE eibi_staging (frequency INTEGER NOT NULL, station TEXT NOT NULL, time TEXT NOT NULL, "
    "language TEXT NOT NULL, target TEXT NOT NULL)";
constexpr std::string_view kStageSql =
    "INSERT INTO temp.eibi_staging (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr std::string_view kDeleteSql = "DELETE FROM eibi";
// Ordering by rowid copies the rows in the order they were added.
constexpr std::string_view kCopySql =
    "INSERT INTO main.eibi (frequency, station, time, language, target) "
    "SELECT frequency, station, time, language, target FROM temp.eibi_staging "
    "ORDER BY rowid";

// The parameter numbers follow the column list of kStageSql. The first bind that fails ends the
// work and its error is returned.
Status bind_entry(Statement& insert, const EibiEntry& entry) {
    if (auto bound = insert.bind_int64(1, static_cast<std::int64_t>(entry.frequency)); !bound) return bound;
    if (auto bound = insert.bind_text(2, entry.station); !bound) return bound;
    if (auto bound = insert.bind_text(3, entry.time); !bound) return bound;
    if (auto bound = insert.bind_text(4, entry.language); !bound) return bound;
    return insert.bind_text(5, entry.target);
}

EibiImportOutcome failed(EibiImportStep step, std::string text) {
    return EibiImportOutcome{0, EibiImportError{step, std::move(text)}};
}

} // namespace

Result<EibiStaging> EibiStaging::open() {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    // The table has to exist before the insert is prepared, since SQLite resolves table names at
    // that point.
    if (auto made = connection->execute(kStagingSql); !made) return make_error(made.error());
    auto insert = connection->prepare(kStageSql);
    if (!insert) return make_error(insert.error());
    return EibiStaging(std::move(*connection), std::move(*insert));
}

Status EibiStaging::add(const EibiEntry& entry) {
    if (auto bound = bind_entry(insert_, entry); !bound) return bound;
    const Status written = insert_.run();
    // Reset whether or not the run succeeded, so the statement can be bound again for the next
    // entry. The result was saved beforehand, and a failed row is not counted.
    insert_.reset();
    if (written) ++rows_;
    return written;
}

EibiImportOutcome EibiStaging::replace_table() {
    // A return before the commit leaves the transaction unfinished, and its end undoes the DELETE
    // along with any copied rows.
    auto transaction = Transaction::begin(connection_);
    if (!transaction) return failed(EibiImportStep::Begin, transaction.error());
    if (auto deleted = connection_.execute(kDeleteSql); !deleted)
        return failed(EibiImportStep::Write, deleted.error());
    if (auto copied = connection_.execute(kCopySql); !copied)
        return failed(EibiImportStep::Write, copied.error());
    // Read straight after the copy: SQLite reports the rows of the latest INSERT, UPDATE or
    // DELETE, here the copy and not the DELETE before it.
    const auto stored = static_cast<std::size_t>(connection_.changes());
    if (auto committed = transaction->commit(); !committed)
        return failed(EibiImportStep::Commit, committed.error());
    return EibiImportOutcome{stored, std::nullopt};
}

// There is no minimum row count here: an empty span empties the table and succeeds with 0 stored.
// A staging failure is reported as Write although the real table has not been touched yet.
EibiImportOutcome replace_eibi_table(std::span<const EibiEntry> entries) {
    auto staging = EibiStaging::open();
    if (!staging) return failed(EibiImportStep::Open, staging.error());
    for (const EibiEntry& entry : entries)
        if (auto kept = staging->add(entry); !kept) return failed(EibiImportStep::Write, kept.error());
    return staging->replace_table();
}

} // namespace tavirex
