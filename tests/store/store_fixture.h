#pragma once
// Shared helpers of the store tests: a fresh data home per test function and direct SQL access for
// checking rows and arranging faults.

#include "model/validation_error.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "store/database.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace nuvero::store::testing {

// Points the data home at a new temporary folder; the folder goes away with the object.
class FreshDataHome {
public:
    FreshDataHome() : dir_(std::make_unique<QTemporaryDir>()) {
        qputenv(shell::DATA_HOME_ENV_VAR, dir_->path().toUtf8());
    }
    QString path() const { return dir_->path(); }
    void renew() {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv(shell::DATA_HOME_ENV_VAR, dir_->path().toUtf8());
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Runs one statement on a fresh connection (foreign keys on, as every store connection).
inline void sql_exec(const char* sql) {
    Connection connection = connect();
    connection.exec(sql);
}

// First column of the first row of a query as an integer (0 when there is no row).
inline qint64 sql_int(const char* sql) {
    Connection connection = connect();
    Statement query = connection.prepare(sql);
    return query.step() ? query.integer(0) : 0;
}

// Every row of a query, columns joined with "|", NULL shown as "<null>".
inline QStringList sql_rows(const char* sql) {
    Connection connection = connect();
    Statement query = connection.prepare(sql);
    QStringList rows;
    while (query.step()) {
        QStringList columns;
        for (int column = 0; column < query.column_count(); ++column) {
            columns.append(query.is_null(column) ? QStringLiteral("<null>") : query.text(column));
        }
        rows.append(columns.join(u'|'));
    }
    return rows;
}

// The message of the validation error `operation` raises, or "<no error>".
template <typename Operation>
QString validation_message(Operation&& operation) {
    try {
        operation();
    } catch (const model::ValidationError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace nuvero::store::testing
