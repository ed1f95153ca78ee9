/*
 * Decides whether actions and buttons are usable from their stored data. is_action_payload_valid
 * screens out unknown types and blank values, then is_value_valid_for_type picks the rule for the
 * type. The list and button helpers rest on that one test, so they agree on what is valid. Rules
 * that read a number return it as an optional, which lets the same parse serve both as the check
 * and as the source of the value. get_launch_path stands apart: it reads a launch key from a value
 * without applying the validity rule.
 */
#include "model/action_validity.h"

#include "model/action_types.h"
#include "model/key_group.h"
#include "model/macro_steps.h"
#include "model/obs_action_value.h"
#include "model/program_target.h"
#include "model/value_encoding.h"

namespace nuvero::model {
namespace {

bool is_blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// One non-blank identifier of the three is enough; a target that parses with all of them blank is
// refused.
bool is_open_program_value_valid(const QString& value) noexcept {
    const std::optional<ProgramTarget> target = try_parse_program_target(value);
    if (!target) return false;
    return !target->app_user_model_id.trimmed().isEmpty() || !target->uri.trimmed().isEmpty() ||
           !target->path.trimmed().isEmpty();
}

// Not noexcept, unlike the rules it calls by name in this file; is_action_payload_valid catches
// what escapes.
bool is_value_valid_for_type(const QString& type, const QString& value) {
    if (type == ACTION_TYPE_OPEN_PROGRAM) return is_open_program_value_valid(value);
    // Folders, files and addresses need not exist to be valid; whether they are there is availability.
    if (type == ACTION_TYPE_OPEN_FOLDER || type == ACTION_TYPE_OPEN_FILE || type == ACTION_TYPE_OPEN_URL) {
        return !is_blank(value);
    }
    if (type == ACTION_TYPE_INSERT_TEXT) return is_insert_text_value_valid(value);
    // Parsing decides; canonical names serialise without fail, so the text form is not built here.
    if (type == ACTION_TYPE_KEYBOARD_SHORTCUT) return is_valid_key_group_value(value);
    if (type == ACTION_TYPE_MEDIA_CONTROL) return is_media_control_value_valid(value);
    if (type == ACTION_TYPE_SET_AUDIO_OUTPUT) return is_set_audio_output_value_valid(value);
    if (type == ACTION_TYPE_SYSTEM_ACTION) return is_system_action_value_valid(value);
    if (type == ACTION_TYPE_WAIT) return wait_milliseconds(value).has_value();
    if (type == ACTION_TYPE_OBS_CONTROL) return is_valid_obs_action(value);
    // Reached when no branch matches, so a type added to VALID_ACTION_TYPES stays invalid until it
    // gets a branch here.
    return false;
}

}  // namespace

qsizetype code_point_count(const QString& text) noexcept {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the second half of a pair, so a letter followed by one paired character has size 3
        // but counts 2. A lone surrogate counts as one, and the bound keeps a trailing high
        // surrogate from reading past the end.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

bool is_insert_text_value_valid(const QString& value) noexcept {
    return !is_blank(value) && code_point_count(value) <= INSERT_TEXT_MAX_LENGTH;
}

std::optional<int> set_volume_percent(const QString& value) noexcept {
    if (!value.startsWith(SET_VOLUME_PREFIX)) return std::nullopt;
    // For "set_volume:35" only "35" is parsed. The prefix test above is case-sensitive, so
    // "Set_Volume:35" never gets here.
    const std::optional<qint64> number =
        parse_decimal_integer(QStringView(value).mid(SET_VOLUME_PREFIX.size()));
    // The range is tested on the 64-bit number, so the cast below cannot lose digits; 101 gives
    // nothing.
    if (!number || *number < MIN_VOLUME_PERCENT || *number > MAX_VOLUME_PERCENT) return std::nullopt;
    return static_cast<int>(*number);
}

bool is_media_control_value_valid(const QString& value) noexcept {
    return VALID_MEDIA_ACTIONS.contains(value) || set_volume_percent(value).has_value();
}

bool is_set_audio_output_value_valid(const QString& value) noexcept {
    const std::optional<QJsonObject> object = parse_json_object(value);
    if (!object) return false;
    const QJsonValue device_id = object->value(AUDIO_OUTPUT_DEVICE_ID_KEY);
    if (!device_id.isString() || is_blank(device_id.toString())) return false;
    const QJsonValue display_name = object->value(AUDIO_OUTPUT_DISPLAY_NAME_KEY);
    // The name may be left out, but a JSON null is not undefined and makes the value invalid.
    return display_name.isUndefined() || display_name.isString();
}

bool is_system_action_value_valid(const QString& value) noexcept {
    // Trims before matching, so " lock " is valid here, while the media names must match exactly.
    return VALID_SYSTEM_ACTIONS.contains(value.trimmed());
}

std::optional<int> wait_milliseconds(const QString& value) noexcept {
    const std::optional<qint64> number = parse_decimal_integer(value);
    // Both limits are inclusive and tested before narrowing to int.
    if (!number || *number < MIN_DELAY_MS || *number > MAX_DELAY_MS) return std::nullopt;
    return static_cast<int>(*number);
}

bool is_action_payload_valid(const Action& action) noexcept {
    try {
        if (!VALID_ACTION_TYPES.contains(action.type)) return false;
        // The value is optional, so its presence must be tested before it is dereferenced.
        if (!action.value || is_blank(*action.value)) return false;
        return is_value_valid_for_type(action.type, *action.value);
    } catch (...) {
        return false;
    }
}

bool is_action_payload_valid(const std::optional<Action>& action) noexcept {
    // The dereferenced argument selects the Action overload, so this does not call itself.
    return action.has_value() && is_action_payload_valid(*action);
}

QList<Action> get_valid_actions(const QList<Action>& actions) noexcept {
    QList<Action> valid;
    try {
        for (const Action& action : actions) {
            if (is_action_payload_valid(action)) valid.append(action);
        }
    } catch (...) {
        // Only an allocation failure gets here; an empty list reads as "nothing valid".
        return {};
    }
    return valid;
}

// Returns a copy, which stays usable after the list is gone.
std::optional<Action> get_first_valid_action(const QList<Action>& actions) noexcept {
    try {
        for (const Action& action : actions) {
            if (is_action_payload_valid(action)) return action;
        }
    } catch (...) {
        // Only an allocation failure gets here.
    }
    return std::nullopt;
}

bool has_button_name(const Button& button) noexcept {
    return button.name && !is_blank(*button.name);
}

// The name is tested first, so an unnamed button is unconfigured whatever its actions; the loop
// stops at the first valid one and copies nothing.
bool is_button_configured(const Button& button, const QList<Action>& actions) noexcept {
    if (!has_button_name(button)) return false;
    for (const Action& action : actions) {
        if (is_action_payload_valid(action)) return true;
    }
    return false;
}

std::optional<QString> get_launch_path(const QString& value) noexcept {
    try {
        if (const std::optional<ProgramTarget> target = try_parse_program_target(value)) {
            const QString key = program_target_launch_key(*target);
            // A readable target with a blank key yields nothing; it does not fall back to the raw
            // text below.
            if (key.trimmed().isEmpty()) return std::nullopt;
            return key;
        }
        const QString text = value.trimmed();
        if (text.isEmpty()) return std::nullopt;
        if (const std::optional<QJsonObject> object = parse_json_object(text)) {
            const QJsonValue path = object->value(QStringLiteral("path"));
            const QString path_text = path.isString() ? path.toString().trimmed() : QString();
            // An object without a usable "path" ends here, so its JSON text is never returned as
            // if it were a path.
            if (path_text.isEmpty()) return std::nullopt;
            return path_text;
        }
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvero::model
