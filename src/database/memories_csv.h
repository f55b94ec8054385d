#pragma once
// The memories backup: every memory as one line of category, name, frequency, mode, DATA flag, filter and
// preamplifier (no id), and restoring the table from such a file.

#include "database/csv_progress.h"
#include "platform/result.h"

#include <cstddef>
#include <string>

namespace tavirex {

// Writes the memories in list order (category, then frequency); the old file stays when anything fails, also
// when the table cannot be read.
Status export_memories_csv(const std::string& path);

// Replaces the whole `memories` table by the records with at least four fields, in one transaction. Numbers
// that do not read take their defaults (frequency 0, DATA 0, filter 1, preamplifier 0); a frequency the
// engine cannot hold leaves its record out. Returns the number of memories stored. A file without the
// memories header or without a record, or any failed statement, changes nothing. The caller reloads the list
// (`init_database`). `progress`, when given, follows the reading and can stop it (see import_csv_backup).
Result<std::size_t> import_memories_csv(const std::string& path, CsvProgress* progress = nullptr);

} // namespace tavirex
