/*
 * Brackets store work between BEGIN and COMMIT or ROLLBACK. Writers first wait for a lock shared
 * by the whole process and then take SQLite's write lock; readers skip the first step.
 */
#include "store/transaction.h"

#include "store/store_error.h"

#include <sqlite3.h>

#include <chrono>

namespace nuvero::store {

namespace {

std::recursive_timed_mutex& writer_queue() {
    static std::recursive_timed_mutex queue;
    return queue;
}

}  // namespace

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
    if (kind == Kind::Write) {
        writer_turn_ = std::unique_lock<std::recursive_timed_mutex>(writer_queue(), std::defer_lock);
        if (!writer_turn_.try_lock_for(std::chrono::milliseconds(BUSY_TIMEOUT_MS))) {
            throw StoreError(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), SQLITE_BUSY);
        }
    }
    // If BEGIN throws, the destructor does not run, but the already built writer_turn_ member
    // still releases the lock.
    connection_.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    active_ = true;
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    // When COMMIT throws, active_ stays true and the lock stays held, so the later rollback
    // handles both.
    connection_.exec("COMMIT");
    active_ = false;
    if (writer_turn_.owns_lock()) writer_turn_.unlock();
}

void Transaction::rollback() noexcept {
    if (active_) {
        active_ = false;
        // A failed statement may already have ended the transaction; only roll back one that is still open.
        if (sqlite3_get_autocommit(connection_.handle()) == 0) {
            sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    if (writer_turn_.owns_lock()) writer_turn_.unlock();
}

}  // namespace nuvero::store
