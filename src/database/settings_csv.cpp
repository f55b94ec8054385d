#include "database/settings_csv.h"

#include "database/csv_backup_file.h"
#include "database/csv_import.h"
#include "database/settings_store.h"

#include <algorithm>
#include <vector>

namespace tavirex {

Status export_settings_csv(const std::string& path) {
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

Result<std::size_t> import_settings_csv(const std::string& path) {
    auto records = read_csv_backup(path, kSettingsCsvHeader);
    if (!records) return make_error(records.error());
    return store_csv_records(
        {}, kUpsertSettingSql, *records, [](Statement& upsert, const CsvRecord& record) -> Result<bool> {
            if (record.size() < 2) return false;
            return bind_all({upsert.bind_text(1, record[0]), upsert.bind_text(2, record[1])});
        });
}

} // namespace tavirex
