#include "actions/set_audio_output_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"

namespace nuvero::actions {

shell::OrderedJson execute_set_audio_output(const QString& value) {
    Q_UNUSED(value);
    return unavailable_action(model::ACTION_TYPE_SET_AUDIO_OUTPUT);
}

}  // namespace nuvero::actions
