/*
 * Turns memories into backup lines and backup records back into insert parameters. Export reads
 * the whole table before it hands any line to the file writer. Import passes the header, the two
 * SQL statements and a binding function to the shared backup importer. The field order in the line
 * builder and in the binding function must stay the same, or a backup would restore into the wrong
 * columns.
 */
#include "database/memories_csv.h"

#include "database/csv_backup_file.h"
#include "database/csv_import.h"
#include "database/memories.h"
#include "database/number_text.h"

#include <fmt/format.h>
#include <limits>
#include <vector>

namespace tavirex {
namespace {

// The two free texts go through csv_text_field; the other fields are numbers or a fixed mode text.
// A memory with DATA on, filter 2 and preamplifier 0 ends in ";1;2;0".
std::string memory_line(const MemoryEntry& memory) {
    return fmt::format("{};{};{};{};{};{};{}", csv_text_field(memory.category), csv_text_field(memory.name),
                       memory.frequency, radio_mode_settings_text(memory.mode), memory.is_data ? 1 : 0,
                       memory.filter, memory.preamp);
}

// Field i read as a number of type T, or the fallback when it is missing or does not read.
template <class T> T number_field(const CsvRecord& record, std::size_t i, T fallback) {
    // The size check comes first, so a short record gives the fallback instead of reading past its
    // end.
    return i < record.size() ? parse_integer<T>(record[i]).value_or(fallback) : fallback;
}

Result<bool> bind_memory(Statement& insert, const CsvRecord& record) {
    // False leaves the record out without an error; a failed bind is an error instead.
    if (record.size() < 4) return false;
    const auto frequency = number_field<std::uint64_t>(record, 2, 0);
    // Checked before the cast below: 9223372036854775808 fits the unsigned type but is one more
    // than the signed column can hold.
    if (frequency > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return bind_all({insert.bind_text(1, record[0]), insert.bind_text(2, record[1]),
                     insert.bind_int64(3, static_cast<std::int64_t>(frequency)),
                     insert.bind_text(4, record[3]),
                     insert.bind_int64(5, number_field<std::int32_t>(record, 4, 0)),
                     insert.bind_int64(6, number_field<std::uint8_t>(record, 5, 1)),
                     insert.bind_int64(7, number_field<std::uint8_t>(record, 6, 0))});
}

} // namespace

Status export_memories_csv(const std::string& path) {
    // Uses the strict reader, so a read that breaks off returns here and a shortened list can't
    // replace a good backup.
    auto memories = read_memory_table();
    if (!memories) return make_error(memories.error());
    std::vector<std::string> lines;
    lines.reserve(memories->size());
    for (const auto& memory : *memories)
        lines.push_back(memory_line(memory));
    return write_csv_backup(path, kMemoriesCsvHeader, lines);
}

Result<std::size_t> import_memories_csv(const std::string& path, CsvProgress* progress) {
    return import_csv_backup(path, kMemoriesCsvHeader, "DELETE FROM memories", kInsertMemorySql, bind_memory,
                             progress);
}

} // namespace tavirex
