/*
 * Turns user input into an Action whose value is in stored form. Each builder tests, trims or
 * encodes its input as its type needs, then passes type and value to checked(), which applies the
 * same rule that decides whether a stored action is valid. Specific messages are thrown before
 * that step, so the general one is left for values only the final rule rejects. Nothing is kept
 * between calls; the builders that take a path also look at the disk, and the open_program ones
 * ask the given ButtonImages about programs.
 */
#include "model/action_builders.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/key_group.h"
#include "model/obs_action_value.h"
#include "model/validation_error.h"
#include "model/value_encoding.h"
#include "model/windows_paths.h"

#include <QFileInfo>

namespace nuvero::model {
namespace {

const QString INVALID_ACTION_MESSAGE = QStringLiteral("Acao invalida");
const QString INVALID_PROGRAM_PATH_MESSAGE = QStringLiteral("Caminho de programa invalido");
const QString UNKNOWN_PACKAGED_APP_MESSAGE =
    QStringLiteral("Nao foi possivel identificar este aplicativo instalado do Windows.");

const QString HTTP_PREFIX = QStringLiteral("http://");
const QString HTTPS_PREFIX = QStringLiteral("https://");

// The last check every builder makes.
Action checked(const QString& type, const QString& value) {
    Action action{type, value};
    if (!is_valid_action(action)) throw ValidationError(INVALID_ACTION_MESSAGE);
    return action;
}

// A NUL is refused because system file calls end a path there, so the file tested could differ
// from the text stored.
bool names_no_path(const QString& path) {
    return path.trimmed().isEmpty() || path.contains(QChar(u'\0'));
}

}  // namespace

Action build_open_program_action(const QString& path, const ButtonImages& images) {
    // exists() accepts folders as well as files; whether the path can become a program is left to
    // program_target_for_path.
    if (names_no_path(path) || !QFileInfo::exists(path)) throw ValidationError(INVALID_PROGRAM_PATH_MESSAGE);
    ProgramTarget target;
    try {
        target = images.program_target_for_path(path);
    } catch (const ValidationError&) {
        // Rethrown unchanged so its own message survives; without this clause the catch-all below
        // would replace it with the general path message.
        throw;
    } catch (...) {
        throw ValidationError(INVALID_PROGRAM_PATH_MESSAGE);
    }
    return checked(ACTION_TYPE_OPEN_PROGRAM, program_target_to_json(target));
}

Action build_open_program_action(const QJsonObject& record, const ButtonImages& images) {
    ProgramTarget target;
    try {
        target = parse_program_target(QJsonValue(record));
    } catch (...) {
        throw ValidationError(INVALID_PROGRAM_PATH_MESSAGE);
    }
    // Called outside the try, so the packaged-app message it may throw is not turned into the path
    // message.
    return build_open_program_action(target, images);
}

Action build_open_program_action(const ProgramTarget& target, const ButtonImages& images) {
    ProgramTarget chosen = target;
    // Programs inside WindowsApps cannot be started by path; their packaged app can.
    if (is_win32_target(chosen) && is_windows_apps_path(chosen.path)) {
        // A lookup that throws and one that finds nothing end the same way: empty here, then the
        // packaged-app message.
        std::optional<ProgramTarget> packaged;
        try {
            packaged = images.packaged_app_for_path(chosen.path);
        } catch (...) {
            packaged.reset();
        }
        if (!packaged) throw ValidationError(UNKNOWN_PACKAGED_APP_MESSAGE);
        chosen = *packaged;
    }
    return checked(ACTION_TYPE_OPEN_PROGRAM, program_target_to_json(chosen));
}

Action build_open_folder_action(const QString& path) {
    // isDir() is false for a missing path as well as for a file, so no separate existence test is
    // needed.
    if (names_no_path(path) || !QFileInfo(path).isDir()) {
        throw ValidationError(QStringLiteral("Caminho de pasta invalido"));
    }
    return checked(ACTION_TYPE_OPEN_FOLDER, path);
}

Action build_open_file_action(const QString& path) {
    if (names_no_path(path) || !QFileInfo(path).isFile()) {
        throw ValidationError(QStringLiteral("Caminho de arquivo invalido"));
    }
    return checked(ACTION_TYPE_OPEN_FILE, path);
}

Action build_open_url_action(const QString& text) {
    QString url = text.trimmed();
    if (url.isEmpty()) throw ValidationError(QStringLiteral("URL nao pode ser vazia"));
    // Schemes are case-insensitive: "HTTPS://example.com" is already a web address.
    if (!url.startsWith(HTTP_PREFIX, Qt::CaseInsensitive) &&
        !url.startsWith(HTTPS_PREFIX, Qt::CaseInsensitive)) {
        url.prepend(HTTPS_PREFIX);
    }
    return checked(ACTION_TYPE_OPEN_URL, url);
}

QString default_url_button_name(const QString& url) {
    const QString address = url.trimmed();
    QString name = address;
    name.replace(HTTPS_PREFIX, QString(), Qt::CaseInsensitive);
    name.replace(HTTP_PREFIX, QString(), Qt::CaseInsensitive);
    name = name.section(u'/', 0, 0).trimmed();
    return name.isEmpty() ? address : name;
}

Action build_insert_text_action(const QString& text) {
    if (text.trimmed().isEmpty()) throw ValidationError(QStringLiteral("Texto nao pode ser vazio"));
    // checked() applies the same limit, but testing here lets the message state the maximum.
    if (code_point_count(text) > INSERT_TEXT_MAX_LENGTH) {
        throw ValidationError(
            QStringLiteral("Texto deve ter no maximo %1 caracteres").arg(INSERT_TEXT_MAX_LENGTH));
    }
    return checked(ACTION_TYPE_INSERT_TEXT, text);
}

Action build_keyboard_shortcut_action(const QJsonValue& keys) {
    const QString empty_message = QStringLiteral("Atalho nao pode ser vazio");
    // Nothing entered at all is reported as such; anything else gets the key-group messages.
    if (keys.isNull() || keys.isUndefined() || (keys.isString() && keys.toString().trimmed().isEmpty())) {
        throw ValidationError(empty_message);
    }
    const QString value = canonical_key_group_text(keys);
    if (value.trimmed().isEmpty()) throw ValidationError(empty_message);
    return checked(ACTION_TYPE_KEYBOARD_SHORTCUT, value);
}

Action build_media_control_action(const QString& text) {
    // The trim matters because the media rule matches exactly: " mute " would be refused without
    // it.
    return checked(ACTION_TYPE_MEDIA_CONTROL, text.trimmed());
}

QString audio_output_value_text(const QString& device_id, const QString& display_name) {
    QJsonObject object;
    // A blank id is still encoded; the set_audio_output rule in checked() then refuses it. An
    // empty display name is accepted.
    object.insert(AUDIO_OUTPUT_DEVICE_ID_KEY, device_id.trimmed());
    object.insert(AUDIO_OUTPUT_DISPLAY_NAME_KEY, display_name.trimmed());
    return spaced_json_text(object);
}

Action build_set_audio_output_action(const QString& device_id, const QString& display_name) {
    return checked(ACTION_TYPE_SET_AUDIO_OUTPUT, audio_output_value_text(device_id, display_name));
}

Action build_system_action(const QString& text) {
    return checked(ACTION_TYPE_SYSTEM_ACTION, text.trimmed());
}

Action build_wait_action(qint64 milliseconds) {
    // No range test here: 0 becomes "0" and is refused by the wait rule in checked().
    return checked(ACTION_TYPE_WAIT, QString::number(milliseconds));
}

Action build_wait_action(const QString& milliseconds) {
    return checked(ACTION_TYPE_WAIT, milliseconds.trimmed());
}

Action build_obs_control_action(const QString& obs_action, const QVariantMap& fields) {
    return checked(ACTION_TYPE_OBS_CONTROL, obs_action_value_text(obs_action, fields));
}

}  // namespace nuvero::model
