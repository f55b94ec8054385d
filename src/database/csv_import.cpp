#include "database/csv_import.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

#include <new>

namespace tavirex {
namespace {

Result<std::size_t> insert_records(Connection& connection, std::string_view insert_sql,
                                   CsvBackupReader& records, const CsvRecordBinder& bind) {
    auto insert = connection.prepare(insert_sql);
    if (!insert) return make_error(insert.error());
    std::size_t stored = 0;
    const Status read = records.for_each_record([&](const CsvRecord& record) -> Status {
        auto taken = bind(*insert, record);
        if (!taken) return make_error(taken.error());
        if (!*taken) return {};
        if (auto written = insert->run(); !written) return written;
        insert->reset();
        ++stored;
        return {};
    });
    if (!read) return make_error(read.error());
    return stored;
}

Result<std::size_t> store_in_transaction(std::string_view clear_sql, std::string_view insert_sql,
                                         CsvBackupReader& records, const CsvRecordBinder& bind) {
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

} // namespace

Result<bool> bind_all(std::initializer_list<Status> bindings) {
    for (const auto& bound : bindings)
        if (!bound) return make_error(bound.error());
    return true;
}

Result<std::size_t> import_csv_backup(const std::string& path, std::string_view header,
                                      std::string_view clear_sql, std::string_view insert_sql,
                                      const CsvRecordBinder& bind) {
    try {
        auto reader = CsvBackupReader::open(path, header);
        if (!reader) return make_error(reader.error());
        return store_in_transaction(clear_sql, insert_sql, *reader, bind);
    } catch (const std::bad_alloc&) {
        // The transaction's guard has rolled back as the exception left it.
        return make_error("mémoire insuffisante pour cette importation");
    }
}

} // namespace tavirex
