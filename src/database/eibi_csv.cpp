/*
 * Copies the schedule table to a CSV backup and replaces it from one. Export collects every line
 * in memory before the file is written; import supplies the SQL and a binder, and leaves the
 * reading and the transaction to `import_csv_backup`.
 */
#include "database/eibi_csv.h"

#include "database/csv_backup_file.h"
#include "database/csv_import.h"
#include "database/database.h"
#include "database/eibi.h"
#include "database/number_text.h"

#include <fmt/format.h>
#include <limits>
#include <vector>

namespace tavirex {
namespace {

constexpr std::string_view kSelectAllSql = "SELECT frequency, station, time, language, target FROM eibi";
constexpr std::string_view kInsertSql =
    "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)";

// The field order must follow `kEibiCsvHeader` and the indices used in `bind_eibi`. The frequency
// is plain digits and needs no quoting.
std::string eibi_line(const EibiEntry& entry) {
    return fmt::format("{};{};{};{};{}", entry.frequency, csv_text_field(entry.station),
                       csv_text_field(entry.time), csv_text_field(entry.language),
                       csv_text_field(entry.target));
}

Result<std::vector<std::string>> read_eibi_lines() {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto query = connection->prepare(kSelectAllSql);
    if (!query) return make_error(query.error());
    std::vector<std::string> lines;
    while (true) {
        auto outcome = query->step();
        // Unlike a search, a failed step discards the lines read so far, so a partial table is not
        // exported as a whole one.
        if (!outcome) return make_error(outcome.error());
        if (*outcome == StepOutcome::Done) return lines;
        if (const auto entry = map_eibi_row(*query)) lines.push_back(eibi_line(*entry));
    }
}

Result<bool> bind_eibi(Statement& insert, const CsvRecord& record) {
    // Fields beyond the fifth are ignored.
    if (record.size() < 5) return false;
    // Text that does not parse as a frequency is stored as 0; the record is kept.
    const auto frequency = parse_integer<std::uint64_t>(record[0]).value_or(0);
    // SQLite integers are signed 64-bit, so a larger value would turn negative in the cast below.
    if (frequency > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return bind_all({insert.bind_int64(1, static_cast<std::int64_t>(frequency)),
                     insert.bind_text(2, record[1]), insert.bind_text(3, record[2]),
                     insert.bind_text(4, record[3]), insert.bind_text(5, record[4])});
}

} // namespace

Status export_eibi_csv(const std::string& path) {
    auto lines = read_eibi_lines();
    if (!lines) return make_error(lines.error());
    return write_csv_backup(path, kEibiCsvHeader, *lines);
}

Result<std::size_t> import_eibi_csv(const std::string& path, CsvProgress* progress) {
    // The DELETE runs in the same transaction as the inserts, so a failed import brings the old
    // schedule back.
    return import_csv_backup(path, kEibiCsvHeader, "DELETE FROM eibi", kInsertSql, bind_eibi, progress);
}

} // namespace tavirex
