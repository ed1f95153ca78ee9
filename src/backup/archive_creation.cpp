/*
 * Exports the configuration, packs it with a manifest and the icon files into a ZIP, and puts the
 * result through the same validation a backup from elsewhere gets. The work runs in named stages,
 * and the current name is kept in one variable that the error handlers read for the log. The
 * configuration is serialized once, and those same bytes are measured, hashed into the manifest
 * and stored. The archive is built under a second name and takes its final name only when fully
 * written.
 */
#include "backup/backup_archive.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"
#include "backup/canonical_json.h"
#include "backup/icon_bytes.h"
#include "backup/portable_configuration.h"
#include "backup/zip_members.h"
#include "shell/app_info.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/random_token.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace nuvero::backup {

namespace {

// The TRACEBACK line is assembled from a fixed function name and the stage; it is not a real call
// stack.
void log_creation_failure(const QString& stage, const QString& type, const QString& message) {
    shell::print_line(QStringLiteral("[BACKUP] ERROR_STAGE=%1").arg(stage));
    shell::print_line(QStringLiteral("[BACKUP] ERROR_TYPE=%1").arg(type));
    shell::print_line(QStringLiteral("[BACKUP] ERROR_MESSAGE=%1").arg(message));
    shell::print_line(QStringLiteral("[BACKUP] TRACEBACK=create_backup_archive > %1").arg(stage));
}

}  // namespace

QString backup_timestamp_now() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString text = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int millis = now.time().msec();
    // Milliseconds are scaled to six digits and padded with zeros, so 7 ms gives ".007000" and 250
    // ms gives ".250000"; a whole second gets no fraction.
    if (millis != 0) text += QStringLiteral(".%1").arg(millis * 1000, 6, 10, QLatin1Char('0'));
    return text + QStringLiteral("+00:00");
}

QString temporary_zip_path() {
    // A name that already exists makes open() fail and a new random one is tried. A folder that
    // cannot be written fails the same way, so the count is bounded and ends in an error.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path =
            QDir(QDir::tempPath())
                .filePath(QStringLiteral("nuvero-backup-%1.zip").arg(shell::random_token(12)));
        QFile file(path);
        // NewOnly never follows or reuses a file someone else put there.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.close();
            return path;
        }
    }
    throw BackupArchiveError(QStringLiteral("Não foi possível criar o arquivo temporário do backup."));
}

BackupArchive create_backup_archive(const QString& user_email,
                                    const std::optional<QString>& destination_path) {
    // Declared outside the try block, like output, so that both handlers can still read them.
    QString stage = QStringLiteral("initialization");
    QString output;
    try {
        // An empty destination string counts as none. If temporary_zip_path() throws, output is
        // still empty and the handlers have no file to delete.
        output = destination_path && !destination_path->isEmpty() ? *destination_path : temporary_zip_path();

        stage = QStringLiteral("export_configuration");
        const PortableConfiguration exported = export_portable_configuration();
        shell::print_line(QStringLiteral("[BACKUP] EXPORT_CONFIG_OK panels=%1 buttons=%2")
                              .arg(exported.panel_count)
                              .arg(exported.button_count));
        const IconScanCounters& counters = exported.counters;
        shell::print_line(
            QStringLiteral("[BACKUP] ICON_SCAN_OK included=%1 reconstructed=%2 text=%3 missing=%4 skipped=%5")
                .arg(counters.included)
                .arg(counters.reconstructed)
                .arg(counters.text)
                .arg(counters.missing)
                .arg(counters.skipped));
        const QByteArray configuration = canonical_json_bytes(exported.configuration);
        // Applies the limit the validator also uses, before any icon is read or any file is
        // written.
        if (configuration.size() > MAX_CONFIGURATION_BYTES)
            throw BackupArchiveError(CONFIGURATION_TOO_LARGE_MESSAGE);

        stage = QStringLiteral("manifest_creation");
        // The checksum and both counts are recomputed and compared by check_manifest(), so they
        // must describe exactly the configuration bytes stored below.
        const QJsonObject manifest{
            {QStringLiteral("backup_schema_version"), BACKUP_SCHEMA_VERSION},
            {QStringLiteral("app_version"), shell::STUDIO_VERSION},
            {QStringLiteral("created_at"), backup_timestamp_now()},
            {QStringLiteral("user_email_hash"), hash_email(user_email)},
            {QStringLiteral("panel_count"), exported.panel_count},
            {QStringLiteral("button_count"), exported.button_count},
            {QStringLiteral("configuration_sha256"), sha256_hex(configuration)},
        };

        stage = QStringLiteral("zip_creation");
        QList<ZipMemberData> members{{MANIFEST_MEMBER, canonical_json_bytes(manifest)},
                                     {CONFIGURATION_MEMBER, configuration}};
        // Each icon is stored under the member name chosen by the export. The validator later
        // looks up the paths named in the configuration among these names.
        for (const IconSource& source : exported.icon_sources) {
            members.append({source.member_name, read_valid_icon(source.file_path)});
        }
        // Written beside the destination and renamed, so a failed export never leaves half a file there.
        const QString partial = output + QStringLiteral(".partial");
        // Clears a leftover from an earlier interrupted run under the same name.
        QFile::remove(partial);
        if (!write_zip_archive(partial, members)) {
            QFile::remove(partial);
            throw BackupArchiveError(QStringLiteral("Não foi possível gravar o arquivo de backup."));
        }
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename() does not overwrite an existing file, and temporary_zip_path() has
        // already created an empty one here, so the old file must go first.
        QFile::remove(output);
        if (!QFile::rename(partial, output)) {
            QFile::remove(partial);
            throw BackupArchiveError(QStringLiteral("Não foi possível gravar o arquivo de backup."));
        }
        const qint64 size = QFileInfo(output).size();
        shell::print_line(QStringLiteral("[BACKUP] ARCHIVE_CREATED size=%1").arg(size));
        // The compressed size is known only now; throwing here lets the handler below delete the
        // finished file.
        if (size > MAX_BACKUP_BYTES)
            throw BackupArchiveError(QStringLiteral("Backup excede o limite permitido."));

        stage = QStringLiteral("archive_validation");
        (void)validate_backup_archive(output, user_email);
        shell::print_line(QStringLiteral("[BACKUP] VALIDATION_OK"));
        return BackupArchive{output, manifest};
    } catch (const BackupArchiveError& error) {
        // This handler must stay before the one for std::exception, from which BackupArchiveError
        // derives; the other order would make it unreachable. It also logs the QString message
        // directly, without going through what().
        log_creation_failure(stage, shell::error_type_name(error), error.message());
        if (!output.isEmpty()) QFile::remove(output);
        throw;
    } catch (const std::exception& error) {
        log_creation_failure(stage, shell::error_type_name(error), QString::fromUtf8(error.what()));
        if (!output.isEmpty()) QFile::remove(output);
        throw;
    }
}

}  // namespace nuvero::backup
