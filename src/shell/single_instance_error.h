#pragma once
// The error kind of the single-instance machinery: the lock or the activation server could not be set up.

#include <QString>

#include <stdexcept>

namespace nuvero::shell {

class SingleInstanceError : public std::runtime_error {
public:
    explicit SingleInstanceError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
    // The name the start-up log line gives this kind: "[SINGLE_INSTANCE] ERROR={type}: {error}".
    static QString type_name() { return QStringLiteral("SingleInstanceError"); }
};

}  // namespace nuvero::shell
