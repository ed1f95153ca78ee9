#pragma once
// The error kind the store raises when the database itself fails (cannot open, locked after the busy wait,
// a constraint violation, a full disk). It carries SQLite's own message and extended result code.

#include <QString>

#include <stdexcept>

namespace nuvero::store {

class StoreError : public std::runtime_error {
public:
    StoreError(const QString& message, int sqlite_code)
        : std::runtime_error(message.toStdString()), message_(message), sqlite_code_(sqlite_code) {}
    const QString& message() const noexcept { return message_; }
    // SQLite's extended result code (for example SQLITE_CONSTRAINT_FOREIGNKEY); SQLITE_ERROR when the
    // failure did not come from SQLite itself (folders could not be prepared).
    int sqlite_code() const noexcept { return sqlite_code_; }

private:
    QString message_;
    int sqlite_code_;
};

}  // namespace nuvero::store
