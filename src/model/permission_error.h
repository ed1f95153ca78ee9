#pragma once
// Raised when an operation is not allowed right now (for example one more panel when the limit is reached),
// as opposed to input that cannot be used (ValidationError).

#include <QString>

#include <stdexcept>

namespace nuvero::model {

class PermissionError : public std::runtime_error {
public:
    explicit PermissionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace nuvero::model
