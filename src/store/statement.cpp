/*
 * Wraps one SQLite statement from prepare to finalize. Values are bound, then step or run
 * executes, and the column readers apply to the row of the last step that returned true. SQLite
 * failures in preparing, binding and stepping are thrown as StoreError, and the bind methods
 * return the statement so that calls can be chained.
 */
#include "store/statement.h"

#include "store/store_error.h"

#include <sqlite3.h>

#include <QByteArray>

namespace nuvero::store {
namespace {

// The message and extended code belong to the connection's most recent call, so this must run
// before anything else uses that connection.
[[noreturn]] void raise_from(sqlite3* db, int code) {
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)),
                     db != nullptr ? sqlite3_extended_errcode(db) : code);
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    const int code = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
    if (code != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so cleanup happens here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        raise_from(db_, code);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Leaves the moved-from object with a null statement, which sqlite3_finalize ignores, so the
    // statement is finalized once.
    other.stmt_ = nullptr;
}

Statement& Statement::bind_text(int index, const QString& value) {
    // A null QString is bound as empty text, never as SQL NULL: NULL is only ever asked for explicitly.
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return.
    const int code =
        sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) raise_from(db_, code);
    return *this;
}

Statement& Statement::bind_optional_text(int index, const std::optional<QString>& value) {
    return value.has_value() ? bind_text(index, *value) : bind_null(index);
}

Statement& Statement::bind_int(int index, qint64 value) {
    const int code = sqlite3_bind_int64(stmt_, index, value);
    if (code != SQLITE_OK) raise_from(db_, code);
    return *this;
}

Statement& Statement::bind_null(int index) {
    const int code = sqlite3_bind_null(stmt_, index);
    if (code != SQLITE_OK) raise_from(db_, code);
    return *this;
}

bool Statement::step() {
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    raise_from(db_, code);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings. Clearing them means every parameter must be
    // bound again, or it runs as NULL.
    sqlite3_clear_bindings(stmt_);
}

int Statement::column_count() const {
    return sqlite3_column_count(stmt_);
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::text(int column) const {
    // The text is fetched before its size, because this call may convert the value to UTF-8 and
    // the byte count must describe the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr) return QString();
    return QString::fromUtf8(data, size);
}

std::optional<QString> Statement::optional_text(int column) const {
    if (is_null(column)) return std::nullopt;
    return text(column);
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

}  // namespace nuvero::store
