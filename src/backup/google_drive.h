#pragma once
// The backup archive in the account's Google Drive application-data folder: listing, resumable upload
// in chunks, download with a size ceiling, and the refreshed tokens stored back into the session. Speaks
// Drive v3 over HTTP; every call blocks its worker thread.

#include "backup/google_oauth_config.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nuvero::backup {

inline const QString BACKUP_FILE_NAME = QStringLiteral("nuvero-studio-backup-v1.zip");
inline const QString BACKUP_MIME_TYPE = QStringLiteral("application/zip");
inline constexpr int DRIVE_TIMEOUT_SECONDS = 30;
inline constexpr qint64 DRIVE_CHUNK_SIZE = 262144;
inline constexpr int DRIVE_RETRIES = 2;

class GoogleDriveBackupError : public std::runtime_error {
public:
    explicit GoogleDriveBackupError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

class GoogleDriveBackupNotFound : public GoogleDriveBackupError {
public:
    using GoogleDriveBackupError::GoogleDriveBackupError;
};

struct DriveFile {
    QString id;
    QString name;
    QString mime_type;
    QString modified_time;
    QString created_time;
    std::optional<QString> size;  // a decimal string as Drive gives it
};

struct DriveCredentials {
    std::optional<QString> access_token;
    QString refresh_token;
    QString token_uri;
    QString client_id;
    std::optional<QString> client_secret;
    QStringList scopes;
    std::optional<qint64> expires_at;  // seconds since the epoch, UTC
};

struct DriveEnvironment {
    // The client; when empty it is read from the shipped client file.
    std::optional<GoogleOAuthClientConfig> config;
    // Pause before retry `attempt` (1 or 2); the default waits a moment on the worker thread.
    std::function<void(int attempt)> pause_before_retry;
};

class DriveService;

// Raises GoogleDriveBackupError when the session cannot reach Drive.
std::unique_ptr<DriveService> create_drive_service(const DriveEnvironment& environment = {});
QList<DriveFile> list_backup_files(DriveService& service);
// The metadata Drive returns for the stored file (id, name, modifiedTime, size).
QJsonObject upload_backup(const QString& archive_path, const DriveEnvironment& environment = {});
QJsonObject download_backup(const QString& destination_path, qint64 max_bytes,
                            const DriveEnvironment& environment = {});
void persist_refreshed_credentials(const DriveCredentials& credentials);

}  // namespace nuvero::backup
