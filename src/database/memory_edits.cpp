/*
 * Adds, changes or deletes a single memory, opening a connection for the call and letting it go at
 * the end. Adding reuses the shared insert. Changing and deleting go through one helper that
 * prepares the SQL, lets the caller bind its parameters, runs it and reports whether a row was
 * affected.
 */
#include "database/memory_edits.h"

#include "database/database.h"

namespace tavirex {
namespace {

// Fills parameters 1 to 7 in the order of kUpdateMemorySql; the id, parameter 8, is left to the
// caller.
Status bind_memory_fields(Statement& statement, const MemoryRow& memory) {
    for (const auto& bound : {statement.bind_text(1, memory.category), statement.bind_text(2, memory.name),
                              statement.bind_int64(3, memory.frequency), statement.bind_text(4, memory.mode),
                              statement.bind_int64(5, memory.is_data), statement.bind_int64(6, memory.filter),
                              statement.bind_int64(7, memory.preamp)})
        if (!bound) return bound;
    return {};
}

// Runs a statement about one memory; whether it changed a row.
template <class Bind> Result<bool> change_one(std::string_view sql, Bind bind) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto statement = connection->prepare(sql);
    if (!statement) return make_error(statement.error());
    if (auto bound = bind(*statement); !bound) return make_error(bound.error());
    if (auto done = statement->run(); !done) return make_error(done.error());
    // SQLite counts the rows matched by the WHERE clause, so saving a memory with unchanged values
    // still gives true. False means that no row had the id, which is not an error.
    return connection->changes() > 0;
}

} // namespace

Status add_memory(const MemoryRow& memory) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    return insert_memory(*connection, memory);
}

Result<bool> modify_memory(std::int32_t id, const MemoryRow& memory) {
    return change_one(kUpdateMemorySql, [&](Statement& update) -> Status {
        // All eight parameters must be bound before the run: an unbound one counts as NULL in
        // SQLite, and a NULL id would match no row.
        if (auto bound = bind_memory_fields(update, memory); !bound) return bound;
        return update.bind_int64(8, id);
    });
}

Result<bool> delete_memory(std::int32_t id) {
    return change_one(kDeleteMemorySql, [&](Statement& remove) { return remove.bind_int64(1, id); });
}

} // namespace tavirex
