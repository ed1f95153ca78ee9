#pragma once
// What the account dialog does beyond its widgets: the sign-in, the archive, Drive and the restore, and
// the questions and messages it shows. Members left empty take the Studio's own.

#include "backup/backup_restore.h"
#include "backup/google_login.h"
#include "platform/opener.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace nuvero::ui {

struct AccountServices {
    // The browser the sign-in opens (the platform's opener in the Studio).
    std::shared_ptr<platform::Opener> opener;
    // Worker-thread work; each may throw, and its error's type name is what the dialog reports.
    std::function<backup::GoogleProfile(bool include_drive)> login;
    std::function<void(const QString& email, const QString& archive_path)> create_archive;
    std::function<QJsonObject(const QString& archive_path)> upload;
    std::function<QJsonObject(const QString& destination_path, qint64 max_bytes)> download;
    std::function<QJsonObject(const QString& archive_path, const QString& email)> validate;  // the manifest
    std::function<void(const QString& archive_path, const QString& email)> apply;
    backup::RestorePictures pictures;
    // GUI-thread questions; answers come back through the callback, never through a nested loop.
    std::function<void(QWidget* parent, const QString& detail, std::function<void(bool restore)> answered)>
        confirm_restore;
    std::function<void(QWidget* parent, const QString& title, const QString& message)> tell;
    int close_delay_ms = 1800;
};

AccountServices with_account_defaults(AccountServices services);

}  // namespace nuvero::ui
