#include "actions/obs_control_action.h"

#include "actions/unavailable_action.h"
#include "model/action_types.h"
#include "model/obs_action_value.h"

namespace nuvero::actions {

shell::OrderedJson execute_obs_control(const QString& value) {
    // Every OBS result names its operation, so the phone can tell which request it was about.
    shell::OrderedJson extra = shell::OrderedJson::object();
    if (const std::optional<model::ObsActionPayload> payload = model::parse_obs_action(value)) {
        extra.insert(model::OBS_ACTION_KEY, payload->value(model::OBS_ACTION_KEY));
    }
    return unavailable_action(model::ACTION_TYPE_OBS_CONTROL, extra);
}

}  // namespace nuvero::actions
