#pragma once
// The memory channels: one row of the `memories` table as the program holds it, the query that reads them
// all, and the one INSERT that every writer of a single memory uses.

#include "comm/radio_mode.h"
#include "database/sqlite_connection.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

struct MemoryEntry {
    std::int32_t id = 0;
    std::string category;
    std::string name;
    std::uint64_t frequency = 0; // Hz
    RadioMode mode = RadioMode::Am;
    bool is_data = false;
    std::uint8_t filter = 1;
    std::uint8_t preamp = 0;
    bool operator==(const MemoryEntry&) const = default;
};

// A memory as written: the mode as its stored text, the numbers as the engine keeps them.
struct MemoryRow {
    std::string_view category;
    std::string_view name;
    std::int64_t frequency = 0;
    std::string_view mode;
    std::int64_t is_data = 0;
    std::int64_t filter = 1;
    std::int64_t preamp = 0;
};

inline constexpr std::string_view kSelectMemoriesSql =
    "SELECT id, category, name, frequency, mode, is_data, filter, preamp FROM memories "
    "ORDER BY category ASC, frequency ASC";
inline constexpr std::string_view kInsertMemorySql =
    "INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Every readable memory, by category (byte order) then frequency; empty when the database cannot be read.
std::vector<MemoryEntry> load_memories();
// The same list, but a database that cannot be opened or read to its end is an error.
Result<std::vector<MemoryEntry>> read_memory_table();

// One row of `kSelectMemoriesSql`, or none when its id, texts, frequency or mode cannot be read.
// Unreadable receiver columns fall back to DATA off, filter 1, preamplifier off.
std::optional<MemoryEntry> map_memory_row(const Statement& row);

// The mode of a stored text; anything but the five upper-case mode texts reads as AM.
RadioMode memory_mode_from_text(std::string_view text);

// Inserts one memory on an open connection (autocommit unless the caller holds a transaction).
Status insert_memory(Connection& connection, const MemoryRow& memory);

} // namespace tavirex
