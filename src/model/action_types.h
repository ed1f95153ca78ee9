#pragma once
// The eleven action types a button can hold and the fixed values their encodings use.

#include <QString>
#include <QStringList>

namespace nuvero::model {

inline const QString ACTION_TYPE_OPEN_PROGRAM = QStringLiteral("open_program");
inline const QString ACTION_TYPE_OPEN_FOLDER = QStringLiteral("open_folder");
inline const QString ACTION_TYPE_OPEN_FILE = QStringLiteral("open_file");
inline const QString ACTION_TYPE_OPEN_URL = QStringLiteral("open_url");
inline const QString ACTION_TYPE_INSERT_TEXT = QStringLiteral("insert_text");
inline const QString ACTION_TYPE_KEYBOARD_SHORTCUT = QStringLiteral("keyboard_shortcut");
inline const QString ACTION_TYPE_MEDIA_CONTROL = QStringLiteral("media_control");
inline const QString ACTION_TYPE_SET_AUDIO_OUTPUT = QStringLiteral("set_audio_output");
inline const QString ACTION_TYPE_SYSTEM_ACTION = QStringLiteral("system_action");
inline const QString ACTION_TYPE_WAIT = QStringLiteral("wait");
inline const QString ACTION_TYPE_OBS_CONTROL = QStringLiteral("obs_control");

// Exactly these eleven; any other type name makes an action invalid.
inline const QStringList VALID_ACTION_TYPES = {
    ACTION_TYPE_OPEN_PROGRAM,  ACTION_TYPE_OPEN_FOLDER,      ACTION_TYPE_OPEN_FILE,
    ACTION_TYPE_OPEN_URL,      ACTION_TYPE_INSERT_TEXT,      ACTION_TYPE_KEYBOARD_SHORTCUT,
    ACTION_TYPE_MEDIA_CONTROL, ACTION_TYPE_SET_AUDIO_OUTPUT, ACTION_TYPE_SYSTEM_ACTION,
    ACTION_TYPE_WAIT,          ACTION_TYPE_OBS_CONTROL,
};

// Media keys, matched exactly (case-sensitive, no trimming).
inline const QStringList VALID_MEDIA_ACTIONS = {
    QStringLiteral("mute"),           QStringLiteral("stop"),       QStringLiteral("volume_up"),
    QStringLiteral("next_track"),     QStringLiteral("play_pause"), QStringLiteral("volume_down"),
    QStringLiteral("previous_track"),
};
// A media value of this prefix followed by a whole number from 0 to 100 sets the system volume.
inline const QString SET_VOLUME_PREFIX = QStringLiteral("set_volume:");
inline constexpr int MIN_VOLUME_PERCENT = 0;
inline constexpr int MAX_VOLUME_PERCENT = 100;

inline const QString SYSTEM_ACTION_LOCK = QStringLiteral("lock");
inline const QString SYSTEM_ACTION_LOGOFF = QStringLiteral("logoff");
inline const QString SYSTEM_ACTION_SHUTDOWN = QStringLiteral("shutdown");
inline const QStringList VALID_SYSTEM_ACTIONS = {SYSTEM_ACTION_LOCK, SYSTEM_ACTION_LOGOFF,
                                                 SYSTEM_ACTION_SHUTDOWN};

// Longest text an insert_text action may type, in Unicode code points.
inline constexpr int INSERT_TEXT_MAX_LENGTH = 1000;

// Types whose automatic button image follows the action, so normalisation may redraw it.
inline const QStringList REFRESHABLE_OFFICIAL_ICON_ACTION_TYPES = {
    ACTION_TYPE_INSERT_TEXT,      ACTION_TYPE_MEDIA_CONTROL,     ACTION_TYPE_SYSTEM_ACTION,
    ACTION_TYPE_SET_AUDIO_OUTPUT, ACTION_TYPE_KEYBOARD_SHORTCUT,
};

// Members of a set_audio_output value.
inline const QString AUDIO_OUTPUT_DEVICE_ID_KEY = QStringLiteral("device_id");
inline const QString AUDIO_OUTPUT_DISPLAY_NAME_KEY = QStringLiteral("display_name");

}  // namespace nuvero::model
