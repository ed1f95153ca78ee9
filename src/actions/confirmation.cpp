#include "actions/confirmation.h"

#include "model/action_types.h"
#include "model/action_validity.h"

namespace nuvero::actions {

bool requires_confirmation(const QString& system_action_value) {
    const QString value = system_action_value.trimmed();
    return value == model::SYSTEM_ACTION_LOGOFF || value == model::SYSTEM_ACTION_SHUTDOWN;
}

bool button_requires_confirmation(const QList<model::Action>& actions) noexcept {
    try {
        // Only system actions can ask; the others need no validation here.
        for (const model::Action& action : actions) {
            if (action.type == model::ACTION_TYPE_SYSTEM_ACTION && action.value &&
                requires_confirmation(*action.value) && model::is_action_payload_valid(action)) {
                return true;
            }
        }
        return false;
    } catch (...) {
        // Only an allocation failure gets here; asking once too often is the safe side.
        return true;
    }
}

}  // namespace nuvero::actions
