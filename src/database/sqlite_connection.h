#pragma once
// An open SQLite connection, closed when it goes out of scope. Errors carry the engine's message and its
// extended result code.

#include "database/sqlite_statement.h"
#include "platform/result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace tavirex {

struct OpenOptions {
    bool create = true;         // create the file when it is missing
    bool uri = true;            // accept "file:" URIs as names
    bool serialized = false;    // false: multi-thread mode, one thread at a time per connection
    bool extended_codes = true; // report extended result codes
};

class Connection {
  public:
    // Opens a file read-write. A failed open still releases everything the engine allocated.
    static Result<Connection> open(const std::string& path, const OpenOptions& options = {});

    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;
    ~Connection() = default;

    // How long a statement waits for another connection's lock before failing with the busy error.
    void set_busy_timeout(std::chrono::milliseconds timeout);
    // Instead of a time-out: asks `keep_waiting(first try of this statement?)` each time the store is found
    // locked, sleeping a little between tries while it says true. The callable must outlive the connection.
    void set_busy_wait(const std::function<bool(bool first)>* keep_waiting);

    // A text-to-text function of one argument, deterministic, for this connection's statements: NULL gives
    // NULL, any other value is passed as its text.
    using TextFunction = std::string (*)(std::string_view);
    Status define_text_function(std::string_view name, TextFunction function);

    Result<Statement> prepare(std::string_view sql);
    // Prepares and runs one statement that yields no rows of interest.
    Status execute(std::string_view sql);
    // Runs a batch of statements separated by ';' (transaction control, schema scripts).
    Status execute_batch(const std::string& sql);

    // Whether an explicit transaction is open (the connection is out of autocommit mode).
    bool in_transaction() const;
    std::int64_t last_insert_rowid() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;

    // The engine's current error as this program reports it.
    Error last_error() const;

  private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit Connection(sqlite3* db) : db_(db) {}

    std::unique_ptr<sqlite3, Closer> db_;
};

// The text of an engine error: its message and extended result code. A store locked by another connection
// says so in French.
Error sqlite_error(sqlite3* db, int code);
// The error of a statement that found the store locked by another program; {} is the engine's code.
inline constexpr std::string_view kStoreBusyReasonFormat =
    "base verrouillée par un autre programme (code {})";

} // namespace tavirex
