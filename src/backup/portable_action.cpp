#include "backup/portable_action.h"

#include "model/action_types.h"
#include "model/action_validity.h"

namespace nuvero::backup {

bool is_valid_portable_action(const QString& type, const QString& value) noexcept {
    if (type == model::ACTION_TYPE_OPEN_PROGRAM) {
        const std::optional<QString> target = model::get_launch_path(value);
        return target && !target->trimmed().isEmpty();
    }
    if (type == model::ACTION_TYPE_OPEN_FILE || type == model::ACTION_TYPE_OPEN_FOLDER)
        return !value.trimmed().isEmpty();
    return model::is_action_payload_valid(model::Action{type, value});
}

}  // namespace nuvero::backup
