/*
 * Binds, steps and reads one prepared statement, turning SQLite's codes into results. A caller
 * binds parameters, steps, and reads columns while the last step gave a row; before binding again
 * it calls reset. The column readers check the stored type first, since SQLite's own accessors
 * would convert.
 */
#include "database/sqlite_statement.h"

#include "database/sqlite_connection.h"
#include "platform/utf8.h"

#include <climits>
#include <sqlite3.h>

namespace tavirex {

// The code returned here repeats the last step's failure, which step has already reported.
void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Status Statement::check(int code) const {
    if (code == SQLITE_OK) return {};
    return sqlite_error(db_, code);
}

Status Statement::bind_text(int index, std::string_view text) {
    // The length is passed as an int, so a longer text would not survive the cast below.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return make_error("texte trop long pour SQLite");
    // SQLite keeps its own copy, so the caller's text may go away before the statement runs.
    return check(sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT));
}

Status Statement::bind_int64(int index, std::int64_t value) {
    return check(sqlite3_bind_int64(statement_.get(), index, value));
}

Status Statement::bind_null(int index) {
    return check(sqlite3_bind_null(statement_.get(), index));
}

Result<StepOutcome> Statement::step() {
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW) return StepOutcome::Row;
    if (code == SQLITE_DONE) return StepOutcome::Done;
    return sqlite_error(db_, code);
}

Status Statement::run() {
    while (true) {
        auto outcome = step();
        if (!outcome) return make_error(outcome.error());
        if (*outcome == StepOutcome::Done) return {};
    }
}

void Statement::reset() {
    sqlite3_reset(statement_.get());
}

int Statement::column_count() const {
    return sqlite3_column_count(statement_.get());
}

StorageClass Statement::storage_class(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER:
        return StorageClass::Integer;
    case SQLITE_FLOAT:
        return StorageClass::Real;
    case SQLITE_TEXT:
        return StorageClass::Text;
    case SQLITE_BLOB:
        return StorageClass::Blob;
    default:
        return StorageClass::Null;
    }
}

std::optional<std::int64_t> Statement::column_int64(int column) const {
    // Without the type test, a stored text such as "12" would be read as the number 12.
    if (column < 0 || column >= column_count() || storage_class(column) != StorageClass::Integer)
        return std::nullopt;
    return sqlite3_column_int64(statement_.get(), column);
}

std::optional<std::string> Statement::column_text(int column) const {
    if (column < 0 || column >= column_count() || storage_class(column) != StorageClass::Text)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    // Asked after the text, so that it counts the bytes of the form just fetched.
    const int length = sqlite3_column_bytes(statement_.get(), column);
    if (bytes == nullptr) {
        // A null pointer for a text value is either an empty text or a failed allocation.
        if (sqlite3_errcode(db_) == SQLITE_NOMEM) return std::nullopt;
        return std::string{};
    }
    // Built with the length, so zero bytes inside the text are kept.
    std::string text(bytes, static_cast<std::size_t>(length));
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
}

} // namespace tavirex
