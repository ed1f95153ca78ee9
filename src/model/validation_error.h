#pragma once
// The error kind raised with a fixed Portuguese message by builders and store operations when user input
// cannot be used. Callers turn it into a message, a result record or a log line at their boundary.

#include <QString>

#include <stdexcept>

namespace nuvero::model {

class ValidationError : public std::runtime_error {
public:
    explicit ValidationError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace nuvero::model
