#pragma once
// Storing the records of a CSV backup into a table, all or nothing.

#include "database/csv_backup_file.h"
#include "database/csv_progress.h"
#include "database/csv_record.h"
#include "database/sqlite_statement.h"
#include "platform/result.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tavirex {

// Binds one record's values to the INSERT; false leaves the record out (too few fields, or a value the
// engine cannot hold). An error ends the import.
using CsvRecordBinder = std::function<Result<bool>(Statement& insert, const CsvRecord& record)>;

// True when every binding succeeded, else the first error: the usual end of a binder.
Result<bool> bind_all(std::initializer_list<Status> bindings);

// What an import of a file that holds no record to store says: the table is left as it was.
std::string csv_no_record_text(std::string_view path);

// Opens the backup and checks its header before the store is touched; then, in one transaction on a
// connection of its own: `clear_sql` (when given), then the INSERT for every record the binder takes, each as
// soon as it is read, so memory stays bounded whatever the file holds. Returns the number of rows stored; on
// any failed statement, any error of the file, memory running out, a file with no record to store (only the
// header, blank lines, lines too short), or the progress's cancel flag turning true, everything is rolled
// back and the table stays as it was. `progress`, when given, is kept up to date as the records are read.
Result<std::size_t> import_csv_backup(const std::string& path, std::string_view header,
                                      std::string_view clear_sql, std::string_view insert_sql,
                                      const CsvRecordBinder& bind, CsvProgress* progress = nullptr);

} // namespace tavirex
