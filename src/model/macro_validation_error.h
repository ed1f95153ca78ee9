#pragma once
// Rejection of a key group, a delay or a macro step. It is a validation error, so the store and the action
// builders treat it like any other; its message is one of a few fixed English texts that callers may test
// (the macro editor looks for "too many keys" to pick its own translated message).

#include "model/validation_error.h"

namespace nuvero::model {

class MacroValidationError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

}  // namespace nuvero::model
