/*
 * Opens and wraps a single SQLite handle. connect() prepares the folders, then the constructor
 * makes sure the file exists, opens it and applies the settings that SQLite keeps per connection
 * and not in the file. A Connection owns its handle: moving passes it on and the destructor closes
 * it.
 */
#include "store/connection.h"

#include "shell/paths.h"
#include "store/store_error.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace nuvero::store {
namespace {

// SQLite would create the file with the umask's permissions; create it empty and private first. An empty
// file is a valid empty database. Losing a race with another thread that creates it is fine.
void create_private_file(const QString& path) {
    if (QFileInfo::exists(path)) return;
    QFile file(path);
    // NewOnly makes the open fail when the file has appeared since the check above, so a database
    // just created elsewhere is not truncated.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.close();
    }
}

}  // namespace

QString db_path() {
    return QDir(shell::data_folder()).filePath(QStringLiteral("remotecontrol.db"));
}

Connection::Connection(const QString& path) {
    create_private_file(path);
    const QByteArray file = QFile::encodeName(path);
    const int code =
        sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and the error details live in
        // it, so they are read before it is closed. The handle must be closed here because a
        // constructor that throws never reaches its destructor.
        const QString message =
            db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
        const int extended = db_ != nullptr ? sqlite3_extended_errcode(db_) : code;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw StoreError(message, extended);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    exec("PRAGMA foreign_keys = ON");
}

Connection::~Connection() {
    // Closing a null handle does nothing, which covers a moved-from object.
    sqlite3_close_v2(db_);
}

Connection::Connection(Connection&& other) noexcept : db_(other.db_) {
    other.db_ = nullptr;
}

void Connection::exec(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        // The message is copied into the QString before the buffer SQLite allocated for it is
        // freed.
        const QString message = QString::fromUtf8(error != nullptr ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        throw StoreError(message, sqlite3_extended_errcode(db_));
    }
}

Statement Connection::prepare(const char* sql) {
    return Statement(db_, sql);
}

qint64 Connection::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}

qint64 Connection::changes() const {
    return sqlite3_changes64(db_);
}

Connection connect() {
    try {
        shell::prepare_directories();
    } catch (const std::exception& error) {
        // Folder failures are turned into StoreError, so callers meet the same error type as when
        // the database cannot be opened.
        throw StoreError(QString::fromUtf8(error.what()), SQLITE_CANTOPEN);
    }
    return Connection(db_path());
}

}  // namespace nuvero::store
