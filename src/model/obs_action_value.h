#pragma once
// The value of an obs_control action: a JSON object naming one OBS operation and the scene, input or
// source it works on. Encoding, reading, validity and default button names; sending it to OBS lives with
// the OBS client.

#include "model/records.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace nuvero::model {

inline const QString OBS_ACTION_KEY = QStringLiteral("obs_action");
inline const QString OBS_SCENE_NAME_KEY = QStringLiteral("scene_name");
inline const QString OBS_INPUT_NAME_KEY = QStringLiteral("input_name");
inline const QString OBS_SOURCE_NAME_KEY = QStringLiteral("source_name");

inline const QString OBS_ACTION_TOGGLE_STREAM = QStringLiteral("toggle_stream");
inline const QString OBS_ACTION_TOGGLE_RECORD = QStringLiteral("toggle_record");
inline const QString OBS_ACTION_TOGGLE_RECORD_PAUSE = QStringLiteral("toggle_record_pause");
inline const QString OBS_ACTION_SWITCH_SCENE = QStringLiteral("switch_scene");
inline const QString OBS_ACTION_TOGGLE_INPUT_MUTE = QStringLiteral("toggle_input_mute");
inline const QString OBS_ACTION_TOGGLE_SOURCE_VISIBILITY = QStringLiteral("toggle_source_visibility");

inline const QStringList OBS_ACTIONS = {
    OBS_ACTION_TOGGLE_STREAM, OBS_ACTION_TOGGLE_RECORD,     OBS_ACTION_TOGGLE_RECORD_PAUSE,
    OBS_ACTION_SWITCH_SCENE,  OBS_ACTION_TOGGLE_INPUT_MUTE, OBS_ACTION_TOGGLE_SOURCE_VISIBILITY,
};

// Default name of a button whose OBS value cannot be read, in every language.
inline const QString OBS_FALLBACK_BUTTON_NAME = QStringLiteral("OBS / Stream");

// A read OBS value: every non-blank member as trimmed text, "obs_action" always one of OBS_ACTIONS.
using ObsActionPayload = QMap<QString, QString>;

// The stored text: keys sorted, ", " and ": " separators, non-ASCII as is; blank fields are left out.
// The action name and every field are trimmed; nothing is validated here.
QString obs_action_value_text(const QString& obs_action, const QVariantMap& fields = {});
// An obs_control action record with that value.
Action build_obs_action(const QString& obs_action, const QVariantMap& fields = {});

// Reads JSON text or an already-decoded object; nothing when it is not an object naming a known operation.
std::optional<ObsActionPayload> parse_obs_action(const QString& value) noexcept;
std::optional<ObsActionPayload> parse_obs_action(const QJsonObject& value) noexcept;

// The payload reads and carries the names its operation needs.
bool is_valid_obs_action(const QString& value) noexcept;

// Default button name; English for "en", Portuguese for any other language.
QString obs_action_default_name(const QString& value, const QString& language = QStringLiteral("pt-BR"));

}  // namespace nuvero::model
