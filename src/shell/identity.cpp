/*
 * Loads the identity record from disk or makes a new one. A missing file leads straight to
 * creation; an invalid record is first cleared out of the way, then replaced; a file that exists
 * but cannot be opened ends the load with an exception. Callers get the whole JSON object, so
 * extra fields in a valid file survive.
 */
#include "shell/identity.h"

#include "shell/logging.h"
#include "shell/paths.h"
#include "shell/random_token.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>

#include <stdexcept>

namespace nuvero::shell {
namespace {

// The three fields must all be strings, but only device_id and secret_key must be non-empty; an
// empty device_name still counts as valid.
bool is_identity_record(const QJsonDocument& document) {
    if (!document.isObject()) return false;
    const QJsonObject record = document.object();
    for (const char* field : {"device_id", "device_name", "secret_key"}) {
        if (!record.value(QLatin1String(field)).isString()) return false;
    }
    return !record.value(QLatin1String("device_id")).toString().isEmpty() &&
           !record.value(QLatin1String("secret_key")).toString().isEmpty();
}

QJsonObject create_identity(const QString& path) {
    QJsonObject record;
    record.insert(QStringLiteral("device_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    record.insert(QStringLiteral("device_name"), DEFAULT_DEVICE_NAME);
    record.insert(QStringLiteral("secret_key"), random_token(32));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
    // Rights are narrowed before the secret key is written, not after.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(record).toJson(QJsonDocument::Indented));
    // QSaveFile remembers a failed write and makes commit() fail, so this one check covers the
    // write above; until it succeeds the target path is left as it was.
    if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
    restrict_to_owner(path);
    return record;
}

void move_aside(const QString& path) {
    const QString aside = path + QStringLiteral(".invalid-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const bool moved = QFile::rename(path, aside) || QFile::remove(path);
    print_error_line(QStringLiteral("[APP] IDENTITY_INVALID=%1 moved_to=%2")
                         .arg(path, moved ? aside : QStringLiteral("none")));
    if (!moved) throw std::runtime_error("cannot move aside " + path.toStdString());
}

}  // namespace

QString identity_path() {
    return QDir(data_folder()).filePath(IDENTITY_FILE_NAME);
}

QJsonObject load_or_create_identity() {
    prepare_directories();
    const QString path = identity_path();
    QFile file(path);
    if (!file.exists()) return create_identity(path);
    // Throwing here instead of creating a new identity keeps the existing one when the file is
    // only temporarily unreadable.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error == QJsonParseError::NoError && is_identity_record(document)) return document.object();
    move_aside(path);
    return create_identity(path);
}

}  // namespace nuvero::shell
