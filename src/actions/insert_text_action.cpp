#include "actions/insert_text_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"

namespace nuvero::actions {

shell::OrderedJson execute_insert_text(const QString& value) {
    Q_UNUSED(value);
    return unavailable_action(model::ACTION_TYPE_INSERT_TEXT);
}

}  // namespace nuvero::actions
