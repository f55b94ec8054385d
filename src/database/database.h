#pragma once
// The store's file "memories.db" in the working folder: how every operation opens it, the schema and its
// column migrations, and the seeding of the default memories.

#include "database/memories.h"
#include "database/sqlite_connection.h"
#include "platform/result.h"

#include <string_view>
#include <vector>

namespace tavirex {

inline constexpr const char* kDatabaseFileName = "memories.db";

// A new connection to "memories.db" (created when missing): read-write, multi-thread mode, extended result
// codes, a 5000 ms busy time-out and the WAL journal. Only a failed open is an error; a failed journal switch
// is not. Each operation opens its own connection and closes it when done.
Result<Connection> open_database();

// Creates what is missing of the schema, adds missing columns, seeds the default memories into an empty
// `memories` table and returns every memory (as `load_memories`). An error when the file cannot be opened
// or its schema cannot be read or created (a file that is not a database, a read-only file).
Result<std::vector<MemoryEntry>> open_store();

// `open_store` for callers that carry on without the store: an unusable database gives an empty list.
std::vector<MemoryEntry> init_database();

// Whether `memories` has a column of exactly this name (case-sensitive); false on any error.
bool memories_column_exists(Connection& connection, std::string_view column);

} // namespace tavirex
