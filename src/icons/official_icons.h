#pragma once
// The official image of an action for a button: a drawn built-in template, or for web addresses a site
// icon or favicon, written as the button's automatic (or, for programs, program) picture.

#include <QString>

#include <optional>

namespace nuvero::icons {

// The written file's path, or nothing when the action has no official image.
std::optional<QString> official_icon_path_for_action(const QString& action_type, const QString& value,
                                                     qint64 button_id, bool use_favicon = true);

}  // namespace nuvero::icons
