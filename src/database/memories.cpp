/*
 * Reads the memory channels into entries and inserts single ones. Both list readers share one
 * query and one row loop and differ in how they treat failure: one returns what it got, the other
 * returns an error. Rows are mapped one at a time, and a row lacking an essential column is
 * dropped without ending the read.
 */
#include "database/memories.h"

#include "database/database.h"

namespace tavirex {
namespace {

// Reads rows until the end, or until a step error, which `complete` then holds.
std::vector<MemoryEntry> read_memory_rows(Statement& query, Status& complete) {
    std::vector<MemoryEntry> memories;
    while (true) {
        auto outcome = query.step();
        // An error and the normal end both return the rows read so far. `complete` alone tells
        // them apart, so a caller that needs the whole table must check it.
        if (!outcome) complete = make_error(outcome.error());
        if (!outcome || *outcome == StepOutcome::Done) return memories;
        if (auto entry = map_memory_row(query)) memories.push_back(std::move(*entry));
    }
}

} // namespace

RadioMode memory_mode_from_text(std::string_view text) {
    return radio_mode_from_settings_text(text).value_or(RadioMode::Am);
}

std::optional<MemoryEntry> map_memory_row(const Statement& row) {
    MemoryEntry entry;
    // Column numbers follow the select list of kSelectMemoriesSql, from 0 for id to 7 for preamp;
    // a change there must be repeated here.
    const auto mode = row.column_text(4);
    if (!mode) return std::nullopt;
    entry.mode = memory_mode_from_text(*mode);
    // Exactly 1 means on: a 2 reads as off, and so does an unreadable value, because an empty
    // optional never equals 1.
    entry.is_data = row.column_integer<std::int32_t>(5) == 1;
    entry.filter = row.column_integer<std::uint8_t>(6).value_or(1);
    entry.preamp = row.column_integer<std::uint8_t>(7).value_or(0);
    const auto id = row.column_integer<std::int32_t>(0);
    auto category = row.column_text(1);
    auto name = row.column_text(2);
    const auto frequency = row.column_integer<std::uint64_t>(3);
    // Tests whether the values could be read, not whether they are zero: a memory with frequency 0
    // is kept.
    if (!id || !category || !name || !frequency) return std::nullopt;
    entry.id = *id;
    entry.category = std::move(*category);
    entry.name = std::move(*name);
    entry.frequency = *frequency;
    return entry;
}

std::vector<MemoryEntry> load_memories() {
    auto connection = open_database();
    if (!connection) return {};
    auto query = connection->prepare(kSelectMemoriesSql);
    if (!query) return {};
    Status ignored;
    return read_memory_rows(*query, ignored); // a step error ends the list where it stands
}

Result<std::vector<MemoryEntry>> read_memory_table() {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto query = connection->prepare(kSelectMemoriesSql);
    if (!query) return make_error(query.error());
    Status complete;
    auto memories = read_memory_rows(*query, complete);
    // Rows read before the error are discarded, so a caller can't take a partial list for the
    // whole table.
    if (!complete) return make_error(complete.error());
    return memories;
}

Status insert_memory(Connection& connection, const MemoryRow& memory) {
    auto insert = connection.prepare(kInsertMemorySql);
    if (!insert) return make_error(insert.error());
    // All seven binds run while the list is built, before the loop checks the first. When several
    // fail, the error of the lowest parameter number is returned.
    for (const auto& bound : {insert->bind_text(1, memory.category), insert->bind_text(2, memory.name),
                              insert->bind_int64(3, memory.frequency), insert->bind_text(4, memory.mode),
                              insert->bind_int64(5, memory.is_data), insert->bind_int64(6, memory.filter),
                              insert->bind_int64(7, memory.preamp)})
        if (!bound) return make_error(bound.error());
    return insert->run();
}

} // namespace tavirex
