#pragma once
// The settings backup: the whole `settings` table as "key;value" lines, and loading such a file back.

#include "platform/result.h"

#include <cstddef>
#include <string>

namespace tavirex {

// Writes every row of the table, sorted by key; the old file stays when anything fails, also when the table
// cannot be read.
Status export_settings_csv(const std::string& path);

// Inserts or replaces the (key, value) of every record with at least two fields, in file order (a later line
// wins), all in one transaction; rows whose keys are not in the file stay. Returns the number of records
// stored. A file without the settings header, or any failed statement, changes nothing.
Result<std::size_t> import_settings_csv(const std::string& path);

} // namespace tavirex
