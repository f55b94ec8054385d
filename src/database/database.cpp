#include "database/database.h"

#include "database/default_memories.h"
#include "database/store_wait.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace tavirex {
namespace {

constexpr std::array<std::string_view, 4> kSchemaStatements{
    "CREATE TABLE IF NOT EXISTS memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
    "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);",
    "CREATE TABLE IF NOT EXISTS eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT NULL, "
    "station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT NULL);",
    "CREATE INDEX IF NOT EXISTS idx_eibi_freq ON eibi(frequency);",
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};

struct ColumnMigration {
    std::string_view column;
    std::string_view statement;
};

constexpr std::array<ColumnMigration, 3> kMemoryColumnMigrations{{
    {"is_data", "ALTER TABLE memories ADD COLUMN is_data INTEGER DEFAULT 0;"},
    {"filter", "ALTER TABLE memories ADD COLUMN filter INTEGER DEFAULT 1;"},
    {"preamp", "ALTER TABLE memories ADD COLUMN preamp INTEGER DEFAULT 0;"},
}};

// The number of memories, or none when it cannot be read. The statement is finished before returning, so
// later writes on the same connection commit at once.
std::optional<std::int64_t> count_memories(Statement& count) {
    auto outcome = count.step();
    if (!outcome || *outcome != StepOutcome::Row) return std::nullopt;
    return count.column_int64(0);
}

void seed_default_memories(Connection& connection) {
    // Each row on its own in autocommit mode: a failed row does not stop the others.
    for (const auto& memory : kDefaultMemories)
        (void)insert_memory(connection, memory);
}

// The wait of a thread that set its own (see store_wait.h); lives as long as the thread.
const std::function<bool(bool)>* thread_busy_wait() {
    static thread_local const std::function<bool(bool)> ask = [](bool first) {
        StoreWaiter* wait = thread_store_wait();
        return wait != nullptr && wait->keep_waiting(SystemClock::instance().now(), first);
    };
    return &ask;
}

} // namespace

Result<Connection> open_database() {
    if (const StoreWaiter* wait = thread_store_wait(); wait != nullptr && wait->refuses_work())
        return sqlite_error(nullptr, SQLITE_BUSY);
    auto connection = Connection::open(kDatabaseFileName);
    if (!connection) return connection;
    if (thread_store_wait() != nullptr)
        connection->set_busy_wait(thread_busy_wait());
    else
        connection->set_busy_timeout(std::chrono::milliseconds(5000));
    // The pragma answers with the journal mode now in force; neither that row nor a failure matters here.
    if (auto pragma = connection->prepare("PRAGMA journal_mode = WAL;")) (void)pragma->step();
    return connection;
}

bool memories_column_exists(Connection& connection, std::string_view column) {
    auto info = connection.prepare("PRAGMA table_info(memories)");
    if (!info) return false;
    while (true) {
        auto outcome = info->step();
        if (!outcome || *outcome == StepOutcome::Done) return false;
        if (info->column_text(1) == column) return true;
    }
}

Result<std::vector<MemoryEntry>> open_store() {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    for (const auto statement : kSchemaStatements)
        if (const Status made = connection->execute(statement); !made) return make_error(made.error());
    for (const auto& migration : kMemoryColumnMigrations)
        if (!memories_column_exists(*connection, migration.column))
            (void)connection->execute(migration.statement);

    std::optional<std::int64_t> count;
    {
        auto statement = connection->prepare("SELECT COUNT(*) FROM memories");
        if (!statement) return make_error(statement.error());
        count = count_memories(*statement);
    }
    // Seed only a table known to be empty: a count that could not be read may hide existing rows.
    if (count == 0) seed_default_memories(*connection);
    return load_memories();
}

std::vector<MemoryEntry> init_database() {
    auto memories = open_store();
    return memories ? std::move(*memories) : std::vector<MemoryEntry>{};
}

} // namespace tavirex
