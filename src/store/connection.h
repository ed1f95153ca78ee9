#pragma once
// One SQLite connection per store operation. connect() prepares the data folders, opens the database file
// (created private to the user: it holds paired-device tokens), turns foreign-key enforcement on and waits
// up to BUSY_TIMEOUT_MS for locks held by other connections. The connection closes when it goes out of scope.

#include "store/statement.h"

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace nuvero::store {

inline constexpr int BUSY_TIMEOUT_MS = 5000;

// Full path of the database file: data folder / "remotecontrol.db".
QString db_path();

class Connection {
public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;

    // Runs one or more statements that return no rows.
    void exec(const char* sql);
    Statement prepare(const char* sql);
    qint64 last_insert_rowid() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Opens a fresh connection to db_path().
Connection connect();

}  // namespace nuvero::store
