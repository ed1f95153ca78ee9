#include "icons/official_icons.h"

namespace nuvero::icons {

std::optional<QString> official_icon_path_for_action(const QString& action_type, const QString& value,
                                                     qint64 button_id, bool use_favicon) {
    // Answers "no image" until the built-in icon renderer lands; callers then fall back to the
    // template's text marker, which is what a button shows without a picture.
    Q_UNUSED(action_type);
    Q_UNUSED(value);
    Q_UNUSED(button_id);
    Q_UNUSED(use_favicon);
    return std::nullopt;
}

}  // namespace nuvero::icons
