#pragma once
// Failures of the Google sign-in, with a Portuguese message meant for the user. A cancellation (the user
// refused, a foreign callback, the wait ran out) is a kind of failure that callers tell apart.

#include <QString>

#include <stdexcept>

namespace nuvero::backup {

class GoogleLoginError : public std::runtime_error {
public:
    explicit GoogleLoginError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

class GoogleLoginCancelled : public GoogleLoginError {
public:
    using GoogleLoginError::GoogleLoginError;
};

}  // namespace nuvero::backup
