#pragma once
// When an action counts as valid and a button as configured. Every check here is pure, leaves its input
// unchanged and never raises: a value that cannot be read simply makes its action invalid.

#include "model/records.h"

#include <QList>
#include <QString>

#include <optional>

namespace nuvero::model {

// The validity rule of the action's type. An absent action, an unknown type and an absent or blank value
// are invalid.
bool is_action_payload_valid(const Action& action) noexcept;
bool is_action_payload_valid(const std::optional<Action>& action) noexcept;
// The same test under the names other units use.
inline bool is_valid_action(const Action& action) noexcept {
    return is_action_payload_valid(action);
}
inline bool has_configured_action(const Action& action) noexcept {
    return is_action_payload_valid(action);
}

// The valid actions, order kept.
QList<Action> get_valid_actions(const QList<Action>& actions) noexcept;
// The first action with a valid payload, without checking the ones after it.
std::optional<Action> get_first_valid_action(const QList<Action>& actions) noexcept;
inline QList<Action> get_configured_actions(const QList<Action>& actions) noexcept {
    return get_valid_actions(actions);
}

// The button's name is present and not blank.
bool has_button_name(const Button& button) noexcept;
// A name and at least one valid action.
bool is_button_configured(const Button& button, const QList<Action>& actions) noexcept;

// Per-type value rules, also used by the action kinds that run them.
bool is_insert_text_value_valid(const QString& value) noexcept;
bool is_media_control_value_valid(const QString& value) noexcept;
// The percentage of a "set_volume:N" value (0 to 100), or nothing when the value is not one.
std::optional<int> set_volume_percent(const QString& value) noexcept;
bool is_set_audio_output_value_valid(const QString& value) noexcept;
bool is_system_action_value_valid(const QString& value) noexcept;
// The milliseconds of a valid wait value (1 to 60000), or nothing.
std::optional<int> wait_milliseconds(const QString& value) noexcept;

// Number of Unicode code points in the text (a surrogate pair counts once).
qsizetype code_point_count(const QString& text) noexcept;

// The launch key of an open_program value: the packaged app's identifier, the launcher link's URI or the
// program's path. For a value that cannot be read as a program target: nothing when blank, the trimmed
// "path" member of a JSON object (nothing without one), otherwise the trimmed text.
std::optional<QString> get_launch_path(const QString& value) noexcept;

}  // namespace nuvero::model
