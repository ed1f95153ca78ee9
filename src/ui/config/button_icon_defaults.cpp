/*
 * Chooses an icon from the type of one action. Programs, folders and files first ask for an
 * extracted picture and fall back to the model's default marker when none comes back; the other
 * listed types get a marker directly.
 */
#include "ui/config/button_icon_defaults.h"

#include "model/action_types.h"
#include "model/icon_templates.h"
#include "model/program_target.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

std::optional<QString> default_button_icon(const model::Action& current_action, qint64 button_id,
                                           const store::ButtonPictures& pictures) noexcept {
    try {
        const QString& type = current_action.type;
        const QString value = current_action.value.value_or(QString());
        if (type == model::ACTION_TYPE_OPEN_PROGRAM) {
            // Text that does not parse as a program target is used as the source unchanged. A
            // parsed Win32 target with a shortcut is replaced by the shortcut's path, and every
            // other parsed target by its object form.
            QVariant source = value;
            if (const auto target = model::try_parse_program_target(value)) {
                const bool win32 = target->target_kind == model::TARGET_KIND_WIN32_PATH;
                source = win32 && !target->shortcut_path.isEmpty()
                             ? QVariant(target->shortcut_path)
                             : QVariant(model::program_target_to_object(*target));
            }
            if (auto path = pictures.extract_icon_from_source(source, button_id, store::ICON_ROLE_PROGRAM))
                return path;
            return model::default_icon_for_action(type, value);
        }
        if (type == model::ACTION_TYPE_OPEN_FOLDER || type == model::ACTION_TYPE_OPEN_FILE) {
            if (auto path = pictures.extract_icon_from_source(value, button_id, store::ICON_ROLE_AUTOMATIC))
                return path;
            return model::default_icon_for_action(type, value);
        }
        if (type == model::ACTION_TYPE_OPEN_URL) return u"\U0001F310"_s;
        if (type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) return u"\u2328"_s;
        if (type == model::ACTION_TYPE_INSERT_TEXT) return u"TXT"_s;
        if (type == model::ACTION_TYPE_MEDIA_CONTROL || type == model::ACTION_TYPE_SET_AUDIO_OUTPUT ||
            type == model::ACTION_TYPE_SYSTEM_ACTION || type == model::ACTION_TYPE_OBS_CONTROL)
            return model::default_icon_for_action(type, value);
    } catch (...) {
    }
    // Reached by unlisted types and after an exception, which must be caught here because leaving
    // a noexcept function would end the process.
    return std::nullopt;
}

}  // namespace nuvero::ui
