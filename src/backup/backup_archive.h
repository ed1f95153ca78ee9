#pragma once
// Creating the backup archive from the store and validating an archive before anything is restored.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace nuvero::backup {

struct BackupArchive {
    QString path;
    QJsonObject manifest;
};

struct ValidatedBackup {
    QJsonObject manifest;
    QJsonObject configuration;
    QMap<QString, QByteArray> icons;  // member name -> bytes
};

// Writes the archive to `destination_path`, or to a new temporary file when none is given, and validates
// it. Every failure is logged with its stage, the file is deleted, and the error passed on.
BackupArchive create_backup_archive(const QString& user_email,
                                    const std::optional<QString>& destination_path = std::nullopt);

// Every check of the archive, in order; the first failure raises BackupArchiveError with its message.
// A non-empty expected_email binds the archive to that account.
ValidatedBackup validate_backup_archive(const QString& archive_path, const QString& expected_email = {});

// A new, empty, closed file "nuvero-backup-<random>.zip" in the system's temporary folder, readable by the
// user alone; the caller deletes it.
QString temporary_zip_path();

// Creation time as ISO 8601 in UTC with "+00:00", microseconds only when not zero.
QString backup_timestamp_now();

}  // namespace nuvero::backup
