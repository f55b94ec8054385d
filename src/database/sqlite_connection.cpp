/*
 * Owns a SQLite handle and turns its result codes into Result and Status values. open creates the
 * handle and the other methods work on it; prepare hands out statements that borrow it, so they
 * must not be used once the connection is gone. Failed calls are reported through sqlite_error, or
 * in execute_batch from sqlite3_exec's own message unless the store is busy. The two busy settings
 * share the connection's single handler slot: the later call replaces the earlier.
 */
#include "database/sqlite_connection.h"

#include <climits>
#include <fmt/format.h>
#include <sqlite3.h>
#include <thread>

namespace tavirex {

Error sqlite_error(sqlite3* db, int code) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    if ((code & 0xff) == SQLITE_BUSY)
        return make_error(fmt::format(fmt::runtime(kStoreBusyReasonFormat), code));
    // The connection's message describes the failure best; without one, the code's generic text does.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    if (message == nullptr || *message == '\0') message = sqlite3_errstr(code);
    return make_error(fmt::format("{} (code {})", message, code));
}

void Connection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Result<Connection> Connection::open(const std::string& path, const OpenOptions& options) {
    int flags = SQLITE_OPEN_READWRITE;
    if (options.create) flags |= SQLITE_OPEN_CREATE;
    if (options.uri) flags |= SQLITE_OPEN_URI;
    flags |= options.serialized ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection connection(raw); // owns the handle even when the open failed
    if (code != SQLITE_OK) {
        // Extended codes are not switched on yet, so the detailed code is asked for; the handle is
        // null when SQLite could not allocate it.
        const int extended = raw != nullptr ? sqlite3_extended_errcode(raw) : code;
        return sqlite_error(raw, extended);
    }
    if (options.extended_codes) sqlite3_extended_result_codes(raw, 1);
    return connection;
}

void Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    // Clamped because SQLite takes an int; zero or less means no waiting.
    sqlite3_busy_timeout(db_.get(), ms > INT_MAX ? INT_MAX : static_cast<int>(ms < 0 ? 0 : ms));
}

namespace {

int ask_to_keep_waiting(void* keep_waiting, int tries) {
    const auto& ask = *static_cast<const std::function<bool(bool)>*>(keep_waiting);
    // `tries` counts the earlier calls for the same lock, so 0 marks the first. Returning 0 lets
    // the statement fail as busy.
    if (!ask(tries == 0)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(tries < 10 ? 2 : 10));
    return 1;
}

void call_text_function(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length, because the conversion to UTF-8 can change the byte
    // count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const auto function = reinterpret_cast<Connection::TextFunction>(sqlite3_user_data(context));
    const std::string result = function(std::string_view(text, static_cast<std::size_t>(bytes)));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before `result` goes away.
    sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

Status Connection::define_text_function(std::string_view name, TextFunction function) {
    // A string_view need not end in a zero byte, which SQLite expects of the name.
    const std::string owned_name(name);
    const int code = sqlite3_create_function_v2(
        db_.get(), owned_name.c_str(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
        reinterpret_cast<void*>(function), call_text_function, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return sqlite_error(db_.get(), code);
    return {};
}

void Connection::set_busy_wait(const std::function<bool(bool first)>* keep_waiting) {
    sqlite3_busy_handler(db_.get(), keep_waiting != nullptr ? ask_to_keep_waiting : nullptr,
                         const_cast<std::function<bool(bool)>*>(keep_waiting));
}

Result<Statement> Connection::prepare(std::string_view sql) {
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) return make_error("requête SQL trop longue");
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    // Takes ownership before the checks, so each return below leaves no statement behind unowned.
    Statement statement(db_.get(), raw);
    if (code != SQLITE_OK) return sqlite_error(db_.get(), code);
    // SQLite reports success with a null statement for text that holds only spaces or comments.
    if (raw == nullptr) return make_error("requête SQL vide");
    return statement;
}

Status Connection::execute(std::string_view sql) {
    auto statement = prepare(sql);
    if (!statement) return make_error(statement.error());
    return statement->run();
}

Status Connection::execute_batch(const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return {};
    // Copied before sqlite3_free releases the message.
    std::string text = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    if ((code & 0xff) == SQLITE_BUSY) return sqlite_error(db_.get(), sqlite3_extended_errcode(db_.get()));
    return make_error(fmt::format("{} (code {})", text, sqlite3_extended_errcode(db_.get())));
}

bool Connection::in_transaction() const {
    return sqlite3_get_autocommit(db_.get()) == 0;
}

std::int64_t Connection::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_.get());
}

std::int64_t Connection::changes() const {
    return sqlite3_changes64(db_.get());
}

// Reflects the most recent call on the connection, so ask before another call replaces it.
Error Connection::last_error() const {
    return sqlite_error(db_.get(), sqlite3_extended_errcode(db_.get()));
}

} // namespace tavirex
