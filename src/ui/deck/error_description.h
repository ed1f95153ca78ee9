#pragma once
// Names and messages of the errors the deck's store calls raise, for its log lines.

#include <QString>

#include <exception>

namespace nuvero::ui {

struct ErrorDescription {
    QString
        type;  // "ValidationError", "StoreError", "Exception" for any other standard error, "UnknownError"
    QString message;
};

// Describes `error` (usually std::current_exception() inside a catch block). Never raises.
ErrorDescription describe_error(std::exception_ptr error) noexcept;

}  // namespace nuvero::ui
