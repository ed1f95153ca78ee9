#pragma once
// One transaction per store operation. Writers start with BEGIN IMMEDIATE: they take the write lock up
// front, so two writers queue instead of one failing with a deadlock "locked" error. Writers of this
// process also queue on an in-process lock first: SQLite's busy wait polls with growing sleeps, and under
// load a writer could lose every race for the database lock for the whole 5 seconds while the others keep
// taking it. The busy wait still covers other processes and readers.
// A transaction that is not committed is rolled back when it goes out of scope.

#include "store/connection.h"

#include <mutex>

namespace nuvero::store {

class Transaction {
public:
    enum class Kind { Read, Write };

    Transaction(Connection& connection, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Undoes everything since BEGIN; safe to call more than once and never throws.
    void rollback() noexcept;

private:
    Connection& connection_;
    // Held from BEGIN to COMMIT or ROLLBACK by writers. Recursive so that a writer that (wrongly) opens a
    // second writer on the same thread fails on SQLite's busy wait as before instead of hanging.
    std::unique_lock<std::recursive_timed_mutex> writer_turn_;
    bool active_ = false;
};

}  // namespace nuvero::store
