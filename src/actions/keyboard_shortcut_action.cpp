#include "actions/keyboard_shortcut_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"

namespace nuvero::actions {

shell::OrderedJson execute_keyboard_shortcut(const QString& value) {
    Q_UNUSED(value);
    return unavailable_action(model::ACTION_TYPE_KEYBOARD_SHORTCUT);
}

}  // namespace nuvero::actions
