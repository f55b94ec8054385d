#pragma once
// An explicit transaction on one connection: "BEGIN DEFERRED" on creation, "COMMIT" on request, and
// "ROLLBACK" whenever the connection is still inside the transaction when the guard ends (failure or early
// return).

#include "database/sqlite_connection.h"
#include "platform/result.h"

namespace tavirex {

class Transaction {
  public:
    static Result<Transaction> begin(Connection& connection);

    Transaction(Transaction&& other) noexcept : connection_(other.connection_) {
        other.connection_ = nullptr;
    }
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

    // Commits; when the commit fails and leaves the transaction open, it is rolled back (that error ignored).
    Status commit();

  private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}
    void roll_back_if_open();

    Connection* connection_; // not owned; null once finished
};

} // namespace tavirex
