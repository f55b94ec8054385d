#pragma once
// The settings backup: the whole `settings` table as "key;value" lines, and loading such a file back.

#include "database/csv_progress.h"
#include "database/settings_store.h"
#include "platform/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavirex {

// Writes every row of the table, sorted by key; the old file stays when anything fails, also when the table
// cannot be read.
Status export_settings_csv(const std::string& path);

struct SettingsImport {
    std::size_t stored = 0; // records stored
    SettingsMap values;     // the file's last value of each wanted key it holds
};

// Inserts or replaces the (key, value) of every record with at least two fields, in file order (a later line
// wins), all in one transaction; rows whose keys are not in the file stay. Also hands back the values of the
// keys that `wanted` accepts (all when it is empty), so the caller can apply what the file held and nothing
// else. A file without the settings header or without a record, or any failed statement, changes nothing.
// `progress`, when given, follows the reading and can stop it (see import_csv_backup).
Result<SettingsImport> import_settings_csv(const std::string& path,
                                           const std::function<bool(std::string_view key)>& wanted = {},
                                           CsvProgress* progress = nullptr);

} // namespace tavirex
