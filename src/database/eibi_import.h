#pragma once
// Replaces the whole `eibi` table with a schedule in one transaction: other connections see either the
// complete old schedule or the complete new one, never a mix, and a failure anywhere keeps the old one.

#include "database/eibi.h"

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

// "BEGIN DEFERRED", "DELETE FROM eibi", one prepared INSERT per entry, "COMMIT". A failed DELETE or INSERT
// rolls everything back. The write lock is held from the DELETE to the COMMIT only.
EibiImportOutcome replace_eibi_table(std::span<const EibiEntry> entries);

} // namespace tavirex
