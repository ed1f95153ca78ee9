#pragma once
// One transaction per store operation. Writers start with BEGIN IMMEDIATE: they take the write lock up
// front, so two writers queue on the busy wait instead of one failing with a deadlock "locked" error.
// A transaction that is not committed is rolled back when it goes out of scope.

#include "store/connection.h"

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
    bool active_ = false;
};

}  // namespace nuvero::store
