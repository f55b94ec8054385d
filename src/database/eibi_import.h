#pragma once
// Replaces the whole `eibi` table with a schedule in one transaction: other connections see either the
// complete old schedule or the complete new one, never a mix, and a failure anywhere keeps the old one. The
// schedule is first gathered, one entry at a time, in a temporary table of the import's own connection, so
// neither memory nor the store's write lock depends on how the schedule arrives; the write lock is then held
// only for copying it over.

#include "database/eibi.h"
#include "database/sqlite_connection.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tavirex {

enum class EibiImportStep { Open, Begin, Write, Commit };

struct EibiImportError {
    EibiImportStep step = EibiImportStep::Open;
    std::string text; // the engine's error
};

struct EibiImportOutcome {
    std::size_t stored = 0; // rows the engine reports as inserted
    std::optional<EibiImportError> error;
    bool ok() const { return !error; }
};

class EibiStaging {
  public:
    // A connection to the store with an empty temporary table; an Open error when the store cannot be opened.
    static Result<EibiStaging> open();

    // Keeps one entry for the import; an error of the temporary table (a full disk) is handed back.
    Status add(const EibiEntry& entry);
    std::size_t rows() const { return rows_; }

    // "BEGIN DEFERRED", "DELETE FROM eibi", the kept entries copied in their order, "COMMIT". A failed
    // DELETE or INSERT rolls everything back.
    EibiImportOutcome replace_table();

  private:
    EibiStaging(Connection connection, Statement insert)
        : connection_(std::move(connection)), insert_(std::move(insert)) {}

    Connection connection_;
    Statement insert_;
    std::size_t rows_ = 0;
};

// The whole replacement for a schedule already in memory.
EibiImportOutcome replace_eibi_table(std::span<const EibiEntry> entries);

} // namespace tavirex
