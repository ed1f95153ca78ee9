#pragma once
// The 28 built-in icon templates (identifier, default button name, text marker) and how a button's first
// valid action selects one.

#include "model/records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace nuvero::model {

// Built-in icon identifiers. They sit in their own namespace because "ICON_TEXT" is also the name of an
// icon-value kind (model/icon_values.h).
namespace icon_ids {
inline const QString ICON_APP = QStringLiteral("APP");
inline const QString ICON_FOLDER = QStringLiteral("FOLDER");
inline const QString ICON_FILE = QStringLiteral("FILE");
inline const QString ICON_PDF = QStringLiteral("FILE_PDF");
inline const QString ICON_WEB = QStringLiteral("WEB");
inline const QString ICON_TEXT = QStringLiteral("TEXT");
inline const QString ICON_KEYBOARD = QStringLiteral("KEYBOARD");
inline const QString ICON_MEDIA_PLAY = QStringLiteral("MEDIA_PLAY");
inline const QString ICON_MEDIA_PAUSE = QStringLiteral("MEDIA_PAUSE");
inline const QString ICON_MEDIA_PLAY_PAUSE = QStringLiteral("MEDIA_PLAY_PAUSE");
inline const QString ICON_MEDIA_STOP = QStringLiteral("MEDIA_STOP");
inline const QString ICON_MEDIA_NEXT = QStringLiteral("MEDIA_NEXT");
inline const QString ICON_MEDIA_PREVIOUS = QStringLiteral("MEDIA_PREVIOUS");
inline const QString ICON_VOLUME_UP = QStringLiteral("VOLUME_UP");
inline const QString ICON_VOLUME_DOWN = QStringLiteral("VOLUME_DOWN");
inline const QString ICON_VOLUME_MUTE = QStringLiteral("VOLUME_MUTE");
inline const QString ICON_VOLUME_SET = QStringLiteral("VOLUME_SET");
inline const QString ICON_AUDIO_OUTPUT = QStringLiteral("AUDIO_OUTPUT");
inline const QString ICON_SYSTEM_LOCK = QStringLiteral("SYSTEM_LOCK");
inline const QString ICON_SYSTEM_LOGOFF = QStringLiteral("SYSTEM_LOGOFF");
inline const QString ICON_SYSTEM_SHUTDOWN = QStringLiteral("SYSTEM_SHUTDOWN");
inline const QString ICON_OBS = QStringLiteral("OBS");
inline const QString ICON_OBS_STREAM = QStringLiteral("OBS_STREAM");
inline const QString ICON_OBS_RECORD = QStringLiteral("OBS_RECORD");
inline const QString ICON_OBS_RECORD_PAUSE = QStringLiteral("OBS_RECORD_PAUSE");
inline const QString ICON_OBS_SCENE = QStringLiteral("OBS_SCENE");
inline const QString ICON_OBS_AUDIO = QStringLiteral("OBS_AUDIO");
inline const QString ICON_OBS_SOURCE = QStringLiteral("OBS_SOURCE");
}  // namespace icon_ids

struct NuveroIconTemplate {
    QString icon_id;
    // Portuguese name given to a button whose action selects this template, whatever the interface language.
    QString default_name;
    // Text marker stored as the icon when no image file can be made.
    QString icon;

    friend bool operator==(const NuveroIconTemplate&, const NuveroIconTemplate&) = default;
};

// All templates, in table order.
inline const QList<NuveroIconTemplate> NUVERO_ICON_TEMPLATES = {
    {icon_ids::ICON_APP, QStringLiteral("Programa"), QStringLiteral("APP")},
    {icon_ids::ICON_FOLDER, QStringLiteral("Pasta"), QStringLiteral("FOLDER")},
    {icon_ids::ICON_FILE, QStringLiteral("Arquivo"), QStringLiteral("FILE")},
    {icon_ids::ICON_PDF, QStringLiteral("PDF"), QStringLiteral("PDF")},
    {icon_ids::ICON_WEB, QStringLiteral("Site"), QStringLiteral("WEB")},
    {icon_ids::ICON_TEXT, QStringLiteral("Inserir texto"), QStringLiteral("TEXT")},
    {icon_ids::ICON_KEYBOARD, QStringLiteral("Atalho / Macro"), QStringLiteral("KEY")},
    {icon_ids::ICON_MEDIA_PLAY, QStringLiteral("Play"), QStringLiteral("PLAY")},
    {icon_ids::ICON_MEDIA_PAUSE, QStringLiteral("Pause"), QStringLiteral("PAUS")},
    {icon_ids::ICON_MEDIA_PLAY_PAUSE, QStringLiteral("Play/Pause"), QStringLiteral("PLAY")},
    {icon_ids::ICON_MEDIA_STOP, QStringLiteral("Parar"), QStringLiteral("STOP")},
    {icon_ids::ICON_MEDIA_NEXT, QStringLiteral("Proxima"), QStringLiteral("NEXT")},
    {icon_ids::ICON_MEDIA_PREVIOUS, QStringLiteral("Anterior"), QStringLiteral("PREV")},
    {icon_ids::ICON_VOLUME_UP, QStringLiteral("Volume +"), QStringLiteral("VOL+")},
    {icon_ids::ICON_VOLUME_DOWN, QStringLiteral("Volume -"), QStringLiteral("VOL-")},
    {icon_ids::ICON_VOLUME_MUTE, QStringLiteral("Mudo"), QStringLiteral("MUTE")},
    {icon_ids::ICON_VOLUME_SET, QStringLiteral("Volume"), QStringLiteral("VOL")},
    {icon_ids::ICON_AUDIO_OUTPUT, QStringLiteral("Saída de áudio"), QStringLiteral("AUDIO")},
    {icon_ids::ICON_SYSTEM_LOCK, QStringLiteral("Bloquear PC"), QStringLiteral("LOCK")},
    {icon_ids::ICON_SYSTEM_LOGOFF, QStringLiteral("Encerrar sessão"), QStringLiteral("LOGOFF")},
    {icon_ids::ICON_SYSTEM_SHUTDOWN, QStringLiteral("Desligar PC"), QStringLiteral("POWER")},
    {icon_ids::ICON_OBS, QStringLiteral("OBS / Stream"), QStringLiteral("OBS")},
    {icon_ids::ICON_OBS_STREAM, QStringLiteral("Transmissão"), QStringLiteral("OBS_STREAM")},
    {icon_ids::ICON_OBS_RECORD, QStringLiteral("Gravação"), QStringLiteral("OBS_REC")},
    {icon_ids::ICON_OBS_RECORD_PAUSE, QStringLiteral("Pausar gravação"), QStringLiteral("OBS_PAUSE")},
    {icon_ids::ICON_OBS_SCENE, QStringLiteral("Trocar cena"), QStringLiteral("OBS_SCENE")},
    {icon_ids::ICON_OBS_AUDIO, QStringLiteral("Mutar áudio"), QStringLiteral("OBS_AUDIO")},
    {icon_ids::ICON_OBS_SOURCE, QStringLiteral("Mostrar fonte"), QStringLiteral("OBS_SOURCE")},
};

// Media-control value to icon identifier. "play" and "pause" are not valid media actions and are absent.
inline const QHash<QString, QString> MEDIA_ICON_IDS = {
    {QStringLiteral("play_pause"), icon_ids::ICON_MEDIA_PLAY_PAUSE},
    {QStringLiteral("stop"), icon_ids::ICON_MEDIA_STOP},
    {QStringLiteral("next_track"), icon_ids::ICON_MEDIA_NEXT},
    {QStringLiteral("previous_track"), icon_ids::ICON_MEDIA_PREVIOUS},
    {QStringLiteral("volume_up"), icon_ids::ICON_VOLUME_UP},
    {QStringLiteral("volume_down"), icon_ids::ICON_VOLUME_DOWN},
    {QStringLiteral("mute"), icon_ids::ICON_VOLUME_MUTE},
};

// The template of an identifier, looked up trimmed and upper-cased; nothing for a null, blank or unknown id.
std::optional<NuveroIconTemplate> get_nuvero_icon_template(const std::optional<QString>& icon_id);

// Lookups by action value, shared with the icon renderer (values are trimmed before comparison).
std::optional<QString> media_icon_id(const QString& value);
QString file_icon_id(const QString& value);
std::optional<QString> system_icon_id(const QString& value);
QString obs_icon_id(const QString& value);

// The icon identifier an action selects, or nothing (wait, unknown media or system values, other types).
std::optional<QString> icon_id_for_action_value(const QString& action_type, const QString& value);

std::optional<NuveroIconTemplate> template_for_action(const QString& action_type, const QString& value);
// The template's text marker, or nothing.
std::optional<QString> default_icon_for_action(const QString& action_type, const QString& value);
// The default button name ("Vol 35%" for a set-volume value, the OBS operation's name), or nothing.
std::optional<QString> default_name_for_action(const QString& action_type, const QString& value);

// The button's icon is its own imported custom image: an existing file named "button_{id}_custom_icon.png"
// (the folder is not compared).
bool is_user_custom_icon(const Button& button) noexcept;

// The template identifier sent to the phone: none for a custom icon; otherwise the one the first valid
// action selects.
std::optional<QString> build_button_icon_id(const Button& button, const QList<Action>& actions) noexcept;

}  // namespace nuvero::model
