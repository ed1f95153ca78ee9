#include "actions/open_program_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"

namespace nuvero::actions {

shell::OrderedJson execute_open_program(const QString& value) {
    Q_UNUSED(value);
    return unavailable_action(model::ACTION_TYPE_OPEN_PROGRAM);
}

}  // namespace nuvero::actions
