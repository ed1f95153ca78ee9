/*
 * Turns a caught exception into a type label and a message by rethrowing it and letting the order
 * of the handlers choose the label.
 */
#include "ui/deck/error_description.h"

#include "model/validation_error.h"
#include "store/store_error.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

ErrorDescription describe_error(std::exception_ptr error) noexcept {
    try {
        // Rethrowing a null pointer is undefined behaviour, so an empty one goes straight to the
        // fallback label.
        if (error) std::rethrow_exception(error);
        return {u"UnknownError"_s, QString()};
    } catch (const model::ValidationError& validation) {
        return {u"ValidationError"_s, validation.message()};
    } catch (const store::StoreError& store_error) {
        return {u"StoreError"_s, store_error.message()};
    } catch (const std::exception& other) {
        return {u"Exception"_s, QString::fromUtf8(other.what())};
    } catch (...) {
        return {u"UnknownError"_s, QString()};
    }
}

}  // namespace nuvero::ui
