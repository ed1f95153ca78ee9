#include "actions/system_action.h"

#include "actions/confirmation.h"
#include "actions/result.h"
#include "actions/unavailable_action.h"
#include "model/action_types.h"
#include "shell/logging.h"

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

shell::OrderedJson refuse(const QString& message, const QString& reason, const shell::OrderedJson& extra) {
    shell::print_line(u"[SYSTEM_ACTION] EXECUTION=error"_s);
    shell::print_line(u"[SYSTEM_ACTION] ERROR="_s + reason);
    return invalid(message, extra);
}

}  // namespace

shell::OrderedJson execute_system_action(const QString& value, const QString& source, bool confirmed) {
    const QString action = value.trimmed();
    shell::print_line(u"[SYSTEM_ACTION] REQUEST="_s + action);
    shell::print_line(u"[SYSTEM_ACTION] SOURCE="_s + source);
    shell::print_line(u"[SYSTEM_ACTION] CONFIRMED="_s + (confirmed ? u"true"_s : u"false"_s));

    shell::OrderedJson extra = shell::OrderedJson::object();
    extra.insert(u"system_action"_s, action);
    if (!model::VALID_SYSTEM_ACTIONS.contains(action)) {
        return refuse(u"Ação de sistema inválida"_s, u"invalid_action"_s, extra);
    }
    if (requires_confirmation(action) && !confirmed) {
        return refuse(u"Confirmação obrigatória"_s, u"confirmation_required"_s, extra);
    }
    shell::print_line(u"[SYSTEM_ACTION] EXECUTION=error"_s);
    shell::print_line(u"[SYSTEM_ACTION] ERROR=unavailable"_s);
    return unavailable_action(model::ACTION_TYPE_SYSTEM_ACTION, extra);
}

}  // namespace nuvero::actions
