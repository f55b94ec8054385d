#include "database/csv_import.h"

#include "database/database.h"
#include "database/sqlite_transaction.h"

#include <fmt/format.h>
#include <new>

namespace tavirex {
namespace {

// Counts the record just read; an error once the import is to stop.
Status note_record(CsvProgress* progress, const CsvBackupReader& records) {
    if (progress == nullptr) return {};
    progress->records.fetch_add(1, std::memory_order_relaxed);
    progress->bytes_read.store(records.bytes_read(), std::memory_order_relaxed);
    if (progress->cancel != nullptr && progress->cancel->load(std::memory_order_relaxed))
        return make_error(std::string(kCsvImportCancelledText));
    return {};
}

Result<std::size_t> insert_records(Connection& connection, std::string_view insert_sql,
                                   CsvBackupReader& records, const CsvRecordBinder& bind,
                                   CsvProgress* progress) {
    auto insert = connection.prepare(insert_sql);
    if (!insert) return make_error(insert.error());
    std::size_t stored = 0;
    const Status read = records.for_each_record([&](const CsvRecord& record) -> Status {
        if (Status going_on = note_record(progress, records); !going_on) return going_on;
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

Result<std::size_t> store_in_transaction(const std::string& path, std::string_view clear_sql,
                                         std::string_view insert_sql, CsvBackupReader& records,
                                         const CsvRecordBinder& bind, CsvProgress* progress) {
    auto connection = open_database();
    if (!connection) return make_error(connection.error());
    auto transaction = Transaction::begin(*connection);
    if (!transaction) return make_error(transaction.error());
    // Every early return below leaves through the guard, which rolls back.
    if (!clear_sql.empty())
        if (auto cleared = connection->execute(clear_sql); !cleared) return make_error(cleared.error());
    auto stored = insert_records(*connection, insert_sql, records, bind, progress);
    if (!stored) return stored;
    // A file without records is no backup of anything: it must not empty the table.
    if (*stored == 0) return make_error(csv_no_record_text(path));
    // A stop asked after the last record still finds the table as it was: the commit is the only point
    // past which the import stands.
    if (progress != nullptr && progress->cancel != nullptr && progress->cancel->load())
        return make_error(std::string(kCsvImportCancelledText));
    if (auto committed = transaction->commit(); !committed) return make_error(committed.error());
    return stored;
}

} // namespace

std::string csv_no_record_text(std::string_view path) {
    return fmt::format("Aucun enregistrement dans « {} » : table conservée.", path);
}

Result<bool> bind_all(std::initializer_list<Status> bindings) {
    for (const auto& bound : bindings)
        if (!bound) return make_error(bound.error());
    return true;
}

Result<std::size_t> import_csv_backup(const std::string& path, std::string_view header,
                                      std::string_view clear_sql, std::string_view insert_sql,
                                      const CsvRecordBinder& bind, CsvProgress* progress) {
    try {
        auto reader = CsvBackupReader::open(path, header);
        if (!reader) return make_error(reader.error());
        if (progress != nullptr) {
            progress->file_bytes.store(reader->file_size());
            progress->bytes_read.store(reader->bytes_read());
        }
        return store_in_transaction(path, clear_sql, insert_sql, *reader, bind, progress);
    } catch (const std::bad_alloc&) {
        // The transaction's guard has rolled back as the exception left it.
        return make_error("mémoire insuffisante pour cette importation");
    }
}

} // namespace tavirex
