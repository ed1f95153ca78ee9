#pragma once
// Builders that turn user input into validated action records. Each returns a record whose value is
// already in its type's stored encoding, or throws ValidationError with a fixed Portuguese message; a
// value that still fails the validity rule at the end throws "Acao invalida".

#include "model/button_images.h"
#include "model/program_target.h"
#include "model/records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

namespace nuvero::model {

// A chosen path: it must exist, and becomes the program target the Studio finds for it.
Action build_open_program_action(const QString& path, const ButtonImages& images);
// A target record in any stored form; a program inside a WindowsApps folder is replaced by its packaged app.
Action build_open_program_action(const QJsonObject& record, const ButtonImages& images);
Action build_open_program_action(const ProgramTarget& target, const ButtonImages& images);

// The path unchanged; it must be an existing folder / file.
Action build_open_folder_action(const QString& path);
Action build_open_file_action(const QString& path);

// Trimmed; "https://" is put in front unless it starts with "http://" or "https://" in any letter case.
Action build_open_url_action(const QString& text);
// The name a web-address button gets by default: the address without its "http://" and "https://"
// (in any letter case), cut before the first "/"; the whole address when nothing is left.
QString default_url_button_name(const QString& url);

// The text exactly as entered; it must have a visible character and at most 1000 code points.
Action build_insert_text_action(const QString& text);

// A key group in any accepted form (list of names, "+" text, stored JSON text or object), stored canonically.
Action build_keyboard_shortcut_action(const QJsonValue& keys);

Action build_media_control_action(const QString& text);
Action build_set_audio_output_action(const QString& device_id, const QString& display_name = {});
Action build_system_action(const QString& text);
Action build_wait_action(qint64 milliseconds);
Action build_wait_action(const QString& milliseconds);
Action build_obs_control_action(const QString& obs_action, const QVariantMap& fields = {});

// The stored value of a set_audio_output action: {"device_id": ..., "display_name": ...}, both trimmed.
QString audio_output_value_text(const QString& device_id, const QString& display_name);

}  // namespace nuvero::model
