/*
 * Runs a lock, sign-out or shutdown request after a chain of checks, logging each stage. The
 * request is logged first, then the value, the confirmation and the presence of a session control
 * are checked in that order, and only then does run act. Each exit builds its record from the same
 * extra object, so the phone can tell which action an answer belongs to.
 */
#include "actions/system_action.h"

#include "actions/confirmation.h"
#include "actions/result.h"
#include "actions/unavailable_action.h"
#include "model/action_types.h"
#include "shell/logging.h"

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

// The reason code goes to the log only; the record carries the readable message and a null error.
shell::OrderedJson refuse(const QString& message, const QString& reason, const shell::OrderedJson& extra) {
    shell::print_line(u"[SYSTEM_ACTION] EXECUTION=error"_s);
    shell::print_line(u"[SYSTEM_ACTION] ERROR="_s + reason);
    return invalid(message, extra);
}

// Serves both a refusal by the desktop and an exception, and unlike refuse it puts the error text
// in the record too.
shell::OrderedJson execution_failed(const QString& error, const shell::OrderedJson& extra) {
    shell::print_line(u"[SYSTEM_ACTION] EXECUTION=error"_s);
    shell::print_line(u"[SYSTEM_ACTION] ERROR="_s + error);
    return failed(u"Falha ao executar ação de sistema"_s, error, extra);
}

// Anything that is not lock or logoff shuts the computer down, so the action must have passed the
// VALID_SYSTEM_ACTIONS check first. A new valid action needs its own branch here.
platform::SessionOutcome run(const QString& action, platform::SessionControl& session_control) {
    if (action == model::SYSTEM_ACTION_LOCK) return session_control.lock_session();
    if (action == model::SYSTEM_ACTION_LOGOFF) return session_control.sign_out();
    return session_control.shut_down();
}

}  // namespace

shell::OrderedJson execute_system_action(const QString& value, const QString& source, bool confirmed,
                                         platform::SessionControl* session_control) {
    const QString action = value.trimmed();
    // Declared outside the try block so that both handlers can still attach it.
    shell::OrderedJson extra = shell::OrderedJson::object();
    try {
        extra.insert(u"system_action"_s, action);
        shell::print_line(u"[SYSTEM_ACTION] REQUEST="_s + action);
        shell::print_line(u"[SYSTEM_ACTION] SOURCE="_s + source);
        shell::print_line(u"[SYSTEM_ACTION] CONFIRMED="_s + (confirmed ? u"true"_s : u"false"_s));

        if (!model::VALID_SYSTEM_ACTIONS.contains(action)) {
            return refuse(u"Ação de sistema inválida"_s, u"invalid_action"_s, extra);
        }
        if (requires_confirmation(action) && !confirmed) {
            return refuse(u"Confirmação obrigatória"_s, u"confirmation_required"_s, extra);
        }
        // Tested last, so an unconfirmed shutdown is answered with confirmation_required even
        // where no session control exists.
        if (!session_control) {
            shell::print_line(u"[SYSTEM_ACTION] EXECUTION=error"_s);
            shell::print_line(u"[SYSTEM_ACTION] ERROR=unavailable"_s);
            return unavailable_action(model::ACTION_TYPE_SYSTEM_ACTION, extra);
        }

        shell::print_line(u"[SYSTEM_ACTION] EXECUTION=started"_s);
        const platform::SessionOutcome outcome = run(action, *session_control);
        if (!outcome.done) return execution_failed(outcome.error, extra);
        shell::print_line(u"[SYSTEM_ACTION] EXECUTION=success"_s);
        shell::print_line(u"[SYSTEM_ACTION] ERROR=none"_s);
        return success(u"Ação de sistema iniciada"_s, extra);
    } catch (const std::exception& error) {
        return execution_failed(QString::fromUtf8(error.what()), extra);
    } catch (...) {
        return execution_failed(u"erro desconhecido"_s, extra);
    }
}

}  // namespace nuvero::actions
