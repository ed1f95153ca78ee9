#include "actions/media_control_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"

namespace nuvero::actions {

shell::OrderedJson execute_media_control(const QString& value) {
    Q_UNUSED(value);
    return unavailable_action(model::ACTION_TYPE_MEDIA_CONTROL);
}

}  // namespace nuvero::actions
