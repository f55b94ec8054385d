#pragma once
// One prepared SQLite statement: numbered parameters, stepping, and column reads that succeed only for the
// storage class asked for (no silent conversion between integers, reals, texts and blobs).

#include "platform/result.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace tavirex {

enum class StorageClass : std::uint8_t { Integer, Real, Text, Blob, Null };

enum class StepOutcome : std::uint8_t { Row, Done };

class Statement {
  public:
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;
    ~Statement() = default;

    // Parameters are numbered from 1, as in "?1".
    Status bind_text(int index, std::string_view text);
    Status bind_int64(int index, std::int64_t value);
    Status bind_null(int index);

    // Runs the statement to its next row, or to its end.
    Result<StepOutcome> step();
    // Steps a statement that yields no rows (or whose rows do not matter) until it is done.
    Status run();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    int column_count() const;
    StorageClass storage_class(int column) const;
    // The value when it is stored as an integer; none for every other storage class.
    std::optional<std::int64_t> column_int64(int column) const;
    // An integer column that also fits the target type.
    template <class T> std::optional<T> column_integer(int column) const;
    // The value when it is stored as text in well-formed UTF-8; none otherwise.
    std::optional<std::string> column_text(int column) const;

  private:
    friend class Connection;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    Status check(int code) const;

    sqlite3* db_ = nullptr; // not owned: the connection outlives its statements
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

template <class T> std::optional<T> Statement::column_integer(int column) const {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    const auto value = column_int64(column);
    if (!value) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (*value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
            return std::nullopt;
    } else {
        if (*value < 0 || static_cast<std::uint64_t>(*value) > std::numeric_limits<T>::max())
            return std::nullopt;
    }
    return static_cast<T>(*value);
}

} // namespace tavirex
