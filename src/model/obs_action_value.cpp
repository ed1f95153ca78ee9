/*
 * Converts an OBS operation and its fields to stored JSON text and reads that text back into a map
 * of trimmed strings. Writing checks nothing, while reading refuses any operation outside
 * OBS_ACTIONS, so a value can be built that will not parse. The validity check and the default
 * name both start from the parsed map and rely on its promise that blank members are absent and
 * the operation is known. The text overload of the parser decodes the JSON and leaves the rest to
 * the object overload.
 */
#include "model/obs_action_value.h"

#include "model/action_types.h"
#include "model/json_text.h"
#include "model/value_encoding.h"

namespace nuvero::model {
namespace {

// Text of a decoded member, as the reader stores it (numbers and booleans become their text).
QString member_text(const QJsonValue& value) {
    // A missing key arrives as Undefined and ends as empty text, the same as an explicit null, so
    // callers need one emptiness test for both.
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
        case QJsonValue::Double:
            return json_text::scalar_text(value).value_or(QString());
        case QJsonValue::Array:
        case QJsonValue::Object:
            return spaced_json_text(value);
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return {};
}

bool has_member(const ObsActionPayload& payload, const QString& key) {
    return !payload.value(key).isEmpty();
}

}  // namespace

QString obs_action_value_text(const QString& obs_action, const QVariantMap& fields) {
    QJsonObject object;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Trimming comes before the test, so a field of spaces is dropped just like an empty one.
        const QString text = it.value().toString().trimmed();
        if (!text.isEmpty()) object.insert(it.key(), text);
    }
    // The operation given by name wins over a field of the same key.
    object.insert(OBS_ACTION_KEY, obs_action.trimmed());
    // The operation is in the object even when it is blank; such text is refused on reading
    // because "" is not in OBS_ACTIONS.
    return spaced_json_text(object);
}

Action build_obs_action(const QString& obs_action, const QVariantMap& fields) {
    return Action{ACTION_TYPE_OBS_CONTROL, obs_action_value_text(obs_action, fields)};
}

std::optional<ObsActionPayload> parse_obs_action(const QJsonObject& value) noexcept {
    try {
        const QString action = member_text(value.value(OBS_ACTION_KEY)).trimmed();
        // Checked before anything is copied, so later code can treat the operation as one of the
        // six known names.
        if (!OBS_ACTIONS.contains(action)) return std::nullopt;
        ObsActionPayload payload;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString text = member_text(it.value()).trimmed();
            if (!text.isEmpty()) payload.insert(it.key(), text);
        }
        return payload;
    } catch (...) {
        // The function is noexcept, so an exception from the conversions has to end here; it reads
        // as an unusable value.
        return std::nullopt;
    }
}

std::optional<ObsActionPayload> parse_obs_action(const QString& value) noexcept {
    const std::optional<QJsonObject> object = parse_json_object(value);
    if (!object) return std::nullopt;
    return parse_obs_action(*object);
}

// Stricter than parsing: a switch_scene without scene_name parses but fails here. Names are tested
// for presence alone, not against the scenes or inputs OBS really has.
bool is_valid_obs_action(const QString& value) noexcept {
    const std::optional<ObsActionPayload> payload = parse_obs_action(value);
    if (!payload) return false;
    const QString action = payload->value(OBS_ACTION_KEY);
    if (action == OBS_ACTION_SWITCH_SCENE) return has_member(*payload, OBS_SCENE_NAME_KEY);
    if (action == OBS_ACTION_TOGGLE_INPUT_MUTE) return has_member(*payload, OBS_INPUT_NAME_KEY);
    if (action == OBS_ACTION_TOGGLE_SOURCE_VISIBILITY) {
        return has_member(*payload, OBS_SCENE_NAME_KEY) && has_member(*payload, OBS_SOURCE_NAME_KEY);
    }
    // Reached by the stream, record and record pause toggles, which need no name.
    return true;
}

// Parses without asking is_valid_obs_action, so a switch_scene with no scene name gives the prefix
// "Cena: " alone.
QString obs_action_default_name(const QString& value, const QString& language) {
    const std::optional<ObsActionPayload> payload = parse_obs_action(value);
    if (!payload) return OBS_FALLBACK_BUTTON_NAME;
    // An exact, case-sensitive match: "en-US" gets the Portuguese text.
    const bool english = language == QLatin1String("en");
    const QString action = payload->value(OBS_ACTION_KEY);
    if (action == OBS_ACTION_TOGGLE_STREAM) {
        return english ? QStringLiteral("Start/Stop Streaming") : QStringLiteral("Iniciar/Parar transmissão");
    }
    if (action == OBS_ACTION_TOGGLE_RECORD) {
        return english ? QStringLiteral("Start/Stop Recording") : QStringLiteral("Iniciar/Parar gravação");
    }
    if (action == OBS_ACTION_TOGGLE_RECORD_PAUSE) {
        return english ? QStringLiteral("Pause/Resume Recording") : QStringLiteral("Pausar/Retomar gravação");
    }
    if (action == OBS_ACTION_SWITCH_SCENE) {
        return (english ? QStringLiteral("Scene: ") : QStringLiteral("Cena: ")) +
               payload->value(OBS_SCENE_NAME_KEY);
    }
    if (action == OBS_ACTION_TOGGLE_INPUT_MUTE) {
        return (english ? QStringLiteral("Audio: ") : QStringLiteral("Áudio: ")) +
               payload->value(OBS_INPUT_NAME_KEY);
    }
    // The one operation left is toggle_source_visibility; an operation added to OBS_ACTIONS
    // without its own branch would also be named as a source.
    return (english ? QStringLiteral("Source: ") : QStringLiteral("Fonte: ")) +
           payload->value(OBS_SOURCE_NAME_KEY);
}

}  // namespace nuvero::model
