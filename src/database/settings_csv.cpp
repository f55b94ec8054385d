/*
 * Copies the settings table to a CSV file and back, each direction stopping with the error of the
 * step that failed.
 */
#include "database/settings_csv.h"

#include "database/csv_backup_file.h"
#include "database/csv_import.h"
#include "database/settings_store.h"

#include <algorithm>
#include <vector>

namespace tavirex {

Status export_settings_csv(const std::string& path) {
    // load_settings would turn an unreadable table into an empty map, and the backup would be
    // written without rows.
    auto settings = read_settings_table();
    if (!settings) return make_error(settings.error());
    // The table has no order of its own; sorted keys make two backups comparable.
    std::vector<SettingPair> pairs(settings->begin(), settings->end());
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::string> lines;
    lines.reserve(pairs.size());
    for (const auto& [key, value] : pairs)
        lines.push_back(csv_text_field(key) + ";" + csv_text_field(value));
    return write_csv_backup(path, kSettingsCsvHeader, lines);
}

Result<SettingsImport> import_settings_csv(const std::string& path,
                                           const std::function<bool(std::string_view key)>& wanted,
                                           CsvProgress* progress) {
    SettingsMap values;
    auto stored = import_csv_backup(
        path, kSettingsCsvHeader, {}, kUpsertSettingSql,
        [&](Statement& upsert, const CsvRecord& record) -> Result<bool> {
            if (record.size() < 2) return false;
            // The filter decides only what the caller gets back; an unwanted key is still bound
            // and stored. Assigning over an earlier value matches the upsert, where a later line
            // wins too.
            if (!wanted || wanted(record[0])) values.insert_or_assign(record[0], record[1]);
            return bind_all({upsert.bind_text(1, record[0]), upsert.bind_text(2, record[1])});
        },
        progress);
    if (!stored) return make_error(stored.error());
    return SettingsImport{*stored, std::move(values)};
}

} // namespace tavirex
