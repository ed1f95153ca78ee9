/*
 * Turns an action's type and value into a built-in icon identifier, and from there into a
 * template's text marker or default button name. icon_id_for_action_value picks the identifier,
 * with small helpers for the types whose icon depends on the value, and template_for_action looks
 * it up in NUVERO_ICON_TEMPLATES. build_button_icon_id starts from a whole button instead and
 * gives only the identifier. An empty result means that no template applies.
 */
#include "model/icon_templates.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/icon_values.h"
#include "model/obs_action_value.h"
#include "model/value_encoding.h"

#include <QFileInfo>

namespace nuvero::model {

std::optional<NuveroIconTemplate> get_nuvero_icon_template(const std::optional<QString>& icon_id) {
    if (!icon_id) return std::nullopt;
    // The table holds upper-case identifiers, so " web " becomes "WEB" and matches.
    const QString key = icon_id->trimmed().toUpper();
    if (key.isEmpty()) return std::nullopt;
    for (const NuveroIconTemplate& entry : NUVERO_ICON_TEMPLATES) {
        if (entry.icon_id == key) return entry;
    }
    return std::nullopt;
}

std::optional<QString> media_icon_id(const QString& value) {
    const QString trimmed = value.trimmed();
    // The prefix is tested before the table because a set-volume value carries its own level and
    // cannot be listed there; the level is not checked here.
    if (trimmed.startsWith(SET_VOLUME_PREFIX)) return icon_ids::ICON_VOLUME_SET;
    const auto found = MEDIA_ICON_IDS.constFind(trimmed);
    if (found == MEDIA_ICON_IDS.cend()) return std::nullopt;
    return found.value();
}

QString file_icon_id(const QString& value) {
    // Only the last extension counts and its case is ignored: "report.PDF" gives the PDF icon,
    // "report.pdf.zip" the plain file icon.
    return last_path_component_extension(value.trimmed())
                       .compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0
               ? icon_ids::ICON_PDF
               : icon_ids::ICON_FILE;
}

std::optional<QString> system_icon_id(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed == SYSTEM_ACTION_LOCK) return icon_ids::ICON_SYSTEM_LOCK;
    if (trimmed == SYSTEM_ACTION_LOGOFF) return icon_ids::ICON_SYSTEM_LOGOFF;
    if (trimmed == SYSTEM_ACTION_SHUTDOWN) return icon_ids::ICON_SYSTEM_SHUTDOWN;
    return std::nullopt;
}

QString obs_icon_id(const QString& value) {
    const std::optional<ObsActionPayload> payload = parse_obs_action(value);
    // A value that cannot be parsed still gets the general OBS icon, as does an operation not
    // listed below.
    if (!payload) return icon_ids::ICON_OBS;
    const QString action = payload->value(OBS_ACTION_KEY);
    if (action == OBS_ACTION_TOGGLE_STREAM) return icon_ids::ICON_OBS_STREAM;
    if (action == OBS_ACTION_TOGGLE_RECORD) return icon_ids::ICON_OBS_RECORD;
    if (action == OBS_ACTION_TOGGLE_RECORD_PAUSE) return icon_ids::ICON_OBS_RECORD_PAUSE;
    if (action == OBS_ACTION_SWITCH_SCENE) return icon_ids::ICON_OBS_SCENE;
    if (action == OBS_ACTION_TOGGLE_INPUT_MUTE) return icon_ids::ICON_OBS_AUDIO;
    if (action == OBS_ACTION_TOGGLE_SOURCE_VISIBILITY) return icon_ids::ICON_OBS_SOURCE;
    return icon_ids::ICON_OBS;
}

std::optional<QString> icon_id_for_action_value(const QString& action_type, const QString& value) {
    // Media and system values can yield nothing, and that absence travels through
    // template_for_action to the default icon and name.
    if (action_type == ACTION_TYPE_MEDIA_CONTROL) return media_icon_id(value);
    if (action_type == ACTION_TYPE_SET_AUDIO_OUTPUT) return icon_ids::ICON_AUDIO_OUTPUT;
    if (action_type == ACTION_TYPE_OPEN_URL) return icon_ids::ICON_WEB;
    if (action_type == ACTION_TYPE_INSERT_TEXT) return icon_ids::ICON_TEXT;
    if (action_type == ACTION_TYPE_KEYBOARD_SHORTCUT) return icon_ids::ICON_KEYBOARD;
    if (action_type == ACTION_TYPE_OPEN_FOLDER) return icon_ids::ICON_FOLDER;
    if (action_type == ACTION_TYPE_OPEN_PROGRAM) return icon_ids::ICON_APP;
    if (action_type == ACTION_TYPE_OPEN_FILE) return file_icon_id(value);
    if (action_type == ACTION_TYPE_SYSTEM_ACTION) return system_icon_id(value);
    if (action_type == ACTION_TYPE_OBS_CONTROL) return obs_icon_id(value);
    return std::nullopt;
}

std::optional<NuveroIconTemplate> template_for_action(const QString& action_type, const QString& value) {
    return get_nuvero_icon_template(icon_id_for_action_value(action_type, value));
}

std::optional<QString> default_icon_for_action(const QString& action_type, const QString& value) {
    const std::optional<NuveroIconTemplate> found = template_for_action(action_type, value);
    if (!found) return std::nullopt;
    return found->icon;
}

std::optional<QString> default_name_for_action(const QString& action_type, const QString& value) {
    const std::optional<NuveroIconTemplate> found = template_for_action(action_type, value);
    if (!found) return std::nullopt;
    if (found->icon_id == icon_ids::ICON_VOLUME_SET) {
        const qsizetype colon = value.indexOf(u':');
        // A single colon followed by 35 gives "Vol 35%"; without a colon or a readable number the
        // template's own name, "Volume", is used.
        if (colon < 0) return found->default_name;
        const std::optional<qint64> percent = parse_decimal_integer(QStringView(value).mid(colon + 1));
        if (!percent) return found->default_name;
        return QStringLiteral("Vol %1%").arg(*percent);
    }
    if (action_type == ACTION_TYPE_OBS_CONTROL) return obs_action_default_name(value);
    return found->default_name;
}

bool is_user_custom_icon(const Button& button) noexcept {
    try {
        // This check also ensures that the icon is set, which the dereference below relies on. An
        // id of 7 expects "button_7_custom_icon.png", letter case included; once the file is
        // deleted the icon no longer counts as custom.
        if (!is_existing_local_image_icon(button.icon)) return false;
        const QString expected = QStringLiteral("button_%1_custom_icon.png").arg(button.id);
        return QFileInfo(button.icon->trimmed()).fileName() == expected;
    } catch (...) {
        return false;
    }
}

std::optional<QString> build_button_icon_id(const Button& button, const QList<Action>& actions) noexcept {
    try {
        // A custom picture belongs to no template, so it is ruled out before the actions are read.
        if (is_user_custom_icon(button)) return std::nullopt;
        const std::optional<Action> first = get_first_valid_action(actions);
        if (!first) return std::nullopt;
        return icon_id_for_action_value(first->type, first->value.value_or(QString()));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvero::model
