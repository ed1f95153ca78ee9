#pragma once
// Helpers for the key-group, macro and program-target tests: a fresh data home per test and a way to read
// the message of a rejection.

#include "model/macro_validation_error.h"
#include "model/validation_error.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace nuvero::model::testing {

// What a call raised: the message of a MacroValidationError, "ValidationError: <message>" for the general
// kind, or "<no error>".
template <typename Call>
QString macro_rejection(Call&& call) {
    try {
        call();
    } catch (const MacroValidationError& error) {
        return error.message();
    } catch (const ValidationError& error) {
        return QStringLiteral("ValidationError: ") + error.message();
    }
    return QStringLiteral("<no error>");
}

// The message of any validation error, or "<no error>".
template <typename Call>
QString rejection(Call&& call) {
    try {
        call();
    } catch (const ValidationError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Points NUVERO_STUDIO_DATA_HOME at a new temporary folder for the lifetime of the object.
class FreshDataHome {
public:
    FreshDataHome() { qputenv("NUVERO_STUDIO_DATA_HOME", dir_.path().toUtf8()); }
    bool is_valid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

}  // namespace nuvero::model::testing
