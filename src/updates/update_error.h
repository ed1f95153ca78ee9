#pragma once
// The error the update check and the download raise inside themselves; callers only ever see results.

#include <QString>

#include <stdexcept>

namespace nuvero::updates {

class UpdateCheckError : public std::runtime_error {
public:
    explicit UpdateCheckError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace nuvero::updates
