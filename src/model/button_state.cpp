/*
 * Decides which icon a button shows and whether the thing its action opens is still there.
 * normalize_button_state first settles if the button is configured, then calls
 * normalized_icon_value, which tries its sources in turn until one gives a picture or a reason to
 * keep the stored value. Plain paths are checked on disk here; questions about packaged apps and
 * the making of pictures go to the ButtonImages passed in.
 */
#include "model/button_state.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/icon_values.h"
#include "model/program_target.h"
#include "model/windows_paths.h"

#include <QFileInfo>

namespace nuvero::model {
namespace {

bool is_existing_folder(const QString& path) {
    return !path.contains(QChar(u'\0')) && QFileInfo(path).isDir();
}
bool is_existing_file(const QString& path) {
    return !path.contains(QChar(u'\0')) && QFileInfo(path).isFile();
}

bool is_program_available(const QString& value, const ButtonImages& images) {
    const std::optional<ProgramTarget> target = try_parse_program_target(value);
    if (!target) return false;
    // The kind of target is settled before the path is read: packaged apps and launcher links are
    // judged without it, and a WindowsApps path is answered by the image source instead of a file
    // check.
    if (is_packaged_app_target(target)) return images.is_packaged_app_installed(target->app_user_model_id);
    if (is_launcher_uri_target(target)) return true;
    if (is_windows_apps_path(target->path)) return images.packaged_app_for_path(target->path).has_value();
    return is_existing_file(target->path);
}

bool is_present(const std::optional<QString>& icon) {
    return icon && !icon->trimmed().isEmpty();
}

// An implementation that answers with an empty path made nothing.
std::optional<QString> made_image(std::optional<QString> image) {
    if (!is_present(image)) return std::nullopt;
    return image;
}

}  // namespace

bool is_action_target_available(const Action& action, const ButtonImages& images) noexcept {
    // An exception leaving a noexcept function would end the program, so a failed check counts as
    // unavailable.
    try {
        if (!is_action_payload_valid(action)) return false;
        const QString value = action.value.value_or(QString());
        if (action.type == ACTION_TYPE_OPEN_PROGRAM) return is_program_available(value, images);
        if (action.type == ACTION_TYPE_OPEN_FOLDER) return is_existing_folder(value);
        if (action.type == ACTION_TYPE_OPEN_FILE) return is_existing_file(value);
        return true;
    } catch (...) {
        return false;
    }
}

bool is_icon_due_for_refresh(const Button& button, const QList<Action>& actions,
                             const ButtonImages& images) noexcept {
    try {
        if (actions.isEmpty() || !button.icon) return false;
        // The first action is taken as stored, without the validity filter of
        // normalized_icon_value, so an invalid program action in front still counts.
        const QString& first_type = actions.first().type;
        const bool follows_action = first_type == ACTION_TYPE_OPEN_PROGRAM ||
                                    REFRESHABLE_OFFICIAL_ICON_ACTION_TYPES.contains(first_type);
        // Checked last: it looks at the disk.
        return follows_action && images.is_automatic_button_image(*button.icon, button.id);
    } catch (...) {
        return false;
    }
}

std::optional<QString> normalized_icon_value(const Button& button, const QList<Action>& actions,
                                             const ButtonImages& images) noexcept {
    try {
        const std::optional<QString>& stored = button.icon;
        // A picture on disk wins unless it is an automatic one that may be made again; one that is
        // not automatic survives a change of action.
        if (is_existing_local_image_icon(stored) && !is_icon_due_for_refresh(button, actions, images)) {
            return stored;
        }

        const QList<Action> valid = get_valid_actions(actions);
        for (const Action& action : valid) {
            if (action.type != ACTION_TYPE_OPEN_PROGRAM) continue;
            // Only the first program is tried; a later one never lends its picture.
            try {
                if (const auto target = try_parse_program_target(action.value.value_or(QString()))) {
                    if (auto image = made_image(images.extract_program_image(*target, button.id)))
                        return image;
                }
            } catch (...) {
                // A picture that cannot be extracted leaves the choice to the next rules.
            }
            break;
        }

        // A program, folder or file that is gone keeps the picture it had.
        if (!valid.isEmpty() && is_present(stored) && !is_action_target_available(valid.first(), images)) {
            return stored;
        }

        for (const Action& action : valid) {
            try {
                if (auto image = made_image(images.official_image_for_action(action, button.id, false)))
                    return image;
            } catch (...) {
                // Try the next action.
            }
        }
        // Reached when no source gave an image; the result may be null, a text marker or a path
        // whose file is gone.
        return stored;
    } catch (...) {
        return button.icon;
    }
}

Button normalize_button_state(const Button& button, const QList<Action>& actions,
                              const ButtonImages& images) noexcept {
    Button normalized = button;
    normalized.is_configured = is_button_configured(button, actions);
    // Only the copy is cleared; the caller's button keeps its name and icon.
    if (!normalized.is_configured) {
        normalized.name.reset();
        normalized.icon.reset();
        return normalized;
    }
    normalized.icon = normalized_icon_value(button, actions, images);
    return normalized;
}

}  // namespace nuvero::model
