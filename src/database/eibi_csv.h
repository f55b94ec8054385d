#pragma once
// The EiBi schedule backup: every row of the `eibi` table as frequency, station, time, language and target
// (no id), and replacing the table from such a file.

#include "database/csv_progress.h"
#include "platform/result.h"

#include <cstddef>
#include <string>

namespace tavirex {

// Writes the rows in table order; a row that does not read is left out. The old file stays when anything
// fails, also a read that stops part-way.
Status export_eibi_csv(const std::string& path);

// Replaces the whole `eibi` table by the records with at least five fields, in one transaction; a frequency
// that does not read is stored as 0, one the engine cannot hold leaves its record out. Returns the number of
// rows stored. A file without the EiBi header or without a record, or any failed statement, changes nothing.
// `progress`, when given, follows the reading and can stop it (see import_csv_backup).
Result<std::size_t> import_eibi_csv(const std::string& path, CsvProgress* progress = nullptr);

} // namespace tavirex
