#pragma once
// Reading and writing one CSV backup file as a whole: its exact header line, then one record per line.

#include "database/csv_record.h"
#include "platform/result.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

inline constexpr std::string_view kSettingsCsvHeader = "key;value";
inline constexpr std::string_view kMemoriesCsvHeader = "category;name;frequency;mode;is_data;filter;preamp";
inline constexpr std::string_view kEibiCsvHeader = "frequency;station;time;language;target";

// Larger than any schedule the program downloads; a larger file is refused before anything changes.
inline constexpr std::size_t kCsvBackupSizeLimit = 64u * 1024u * 1024u;

// Whether the name, as typed (a relative one against the working folder), resolves to the store's file or one
// of the engine's companion files beside it.
bool names_database_file(const std::string& path);

// Writes the header and the lines (each without its line end), every line ended by LF, replacing the file
// only once everything is on the disk: on failure the old file is untouched. The store's own files are
// refused.
Status write_csv_backup(const std::string& path, std::string_view header, std::span<const std::string> lines);

// The records after the header line. The file must be UTF-8 and begin with exactly this header (a byte-order
// mark before it is allowed); another file is refused, so a wrong choice changes nothing.
Result<std::vector<CsvRecord>> read_csv_backup(const std::string& path, std::string_view header);

} // namespace tavirex
