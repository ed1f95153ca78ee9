#pragma once
// A prepared SQLite statement owned by one connection. Text is bound and read as UTF-8; every failure
// becomes a StoreError with the database's message.

#include <QString>
#include <QtGlobal>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace nuvero::store {

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;

    // Parameters are numbered from 1, as in SQL.
    Statement& bind_text(int index, const QString& value);
    Statement& bind_optional_text(int index, const std::optional<QString>& value);
    Statement& bind_int(int index, qint64 value);
    Statement& bind_null(int index);

    // Runs one step: true when a row is ready, false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready to run again with new bindings.
    void reset();

    // Columns are numbered from 0.
    int column_count() const;
    bool is_null(int column) const;
    QString text(int column) const;
    std::optional<QString> optional_text(int column) const;
    qint64 integer(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace nuvero::store
