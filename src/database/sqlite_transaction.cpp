/*
 * Keeps an SQL transaction tied to the life of a guard object, whose connection pointer turns null
 * once it has finished or been moved from.
 */
#include "database/sqlite_transaction.h"

namespace tavirex {

Result<Transaction> Transaction::begin(Connection& connection) {
    if (auto begun = connection.execute_batch("BEGIN DEFERRED"); !begun) return make_error(begun.error());
    return Transaction(connection);
}

Transaction::~Transaction() {
    roll_back_if_open();
}

void Transaction::roll_back_if_open() {
    // SQLite may already have rolled back by itself after an error, and a second ROLLBACK would
    // fail.
    if (connection_ != nullptr && connection_->in_transaction()) (void)connection_->execute_batch("ROLLBACK");
    connection_ = nullptr;
}

Status Transaction::commit() {
    if (connection_ == nullptr) return make_error("transaction déjà terminée");
    Status committed = connection_->execute_batch("COMMIT");
    roll_back_if_open();
    return committed;
}

} // namespace tavirex
