#include "store/transaction.h"

#include <sqlite3.h>

namespace nuvero::store {

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
    connection_.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    active_ = true;
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    connection_.exec("COMMIT");
    active_ = false;
}

void Transaction::rollback() noexcept {
    if (!active_) return;
    active_ = false;
    // A failed statement may already have ended the transaction; only roll back one that is still open.
    if (sqlite3_get_autocommit(connection_.handle()) == 0) {
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace nuvero::store
