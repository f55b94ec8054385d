#include "database/csv_import.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

namespace tavirex {
namespace {

Result<std::size_t> insert_records(Connection& connection, std::string_view insert_sql,
                                   std::span<const CsvRecord> records, const CsvRecordBinder& bind) {
    auto insert = connection.prepare(insert_sql);
    if (!insert) return make_error(insert.error());
    std::size_t stored = 0;
    for (const auto& record : records) {
        auto taken = bind(*insert, record);
        if (!taken) return make_error(taken.error());
        if (!*taken) continue;
        if (auto written = insert->run(); !written) return make_error(written.error());
        insert->reset();
        ++stored;
    }
    return stored;
}

} // namespace

Result<bool> bind_all(std::initializer_list<Status> bindings) {
    for (const auto& bound : bindings)
        if (!bound) return make_error(bound.error());
    return true;
}

Result<std::size_t> store_csv_records(std::string_view clear_sql, std::string_view insert_sql,
                                      std::span<const CsvRecord> records, const CsvRecordBinder& bind) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto transaction = Transaction::begin(*connection);
    if (!transaction) return make_error(transaction.error());
    // Every early return below leaves through the guard, which rolls back.
    if (!clear_sql.empty())
        if (auto cleared = connection->execute(clear_sql); !cleared) return make_error(cleared.error());
    auto stored = insert_records(*connection, insert_sql, records, bind);
    if (!stored) return stored;
    if (auto committed = transaction->commit(); !committed) return make_error(committed.error());
    return stored;
}

} // namespace tavirex
