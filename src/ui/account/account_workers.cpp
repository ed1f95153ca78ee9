/*
 * Runs the sign-in, the backup and the two halves of a restore, each in the run() of its own
 * thread, through the functions in AccountServices. Every run() turns exceptions into signals,
 * because one that escaped a thread's run() would end the program. The temporary archive is the
 * state to follow: BackupWorker makes and deletes its own, while RestoreDownloadWorker passes its
 * path on through restore_downloaded and RestoreApplyWorker deletes it.
 */
#include "ui/account/account_workers.h"

#include "backup/backup_archive.h"
#include "backup/backup_limits.h"
#include "backup/google_drive.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"

#include <QFile>

namespace nuvero::ui {

namespace {

// The backup errors carry a QString, taken as it is; other exceptions have only what(), read as
// UTF-8.
QString message_of(const std::exception& error) {
    if (const auto* drive = dynamic_cast<const backup::GoogleDriveBackupError*>(&error))
        return drive->message();
    if (const auto* login = dynamic_cast<const backup::GoogleLoginError*>(&error)) return login->message();
    return QString::fromUtf8(error.what());
}

// C++ keeps no stack trace; the error's type and message stand in for it.
QString trace_of(const std::exception& error) {
    return shell::error_type_name(error) + QStringLiteral(": ") + message_of(error);
}

}  // namespace

// The services are used as given. An empty function would throw std::bad_function_call in run()
// and be reported as a failure, so with_account_defaults has to come first.
GoogleLoginWorker::GoogleLoginWorker(AccountServices services, bool include_drive, QObject* parent)
    : QThread(parent), services_(std::move(services)), include_drive_(include_drive) {}

// Ends in one of three signals: succeeded, cancelled or failed. A GoogleLoginError shows its own
// message to the user, while other exceptions show a fixed sentence and leave their details to the
// log.
void GoogleLoginWorker::run() {
    shell::print_line(QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_WORKER_START"));
    try {
        const backup::GoogleProfile profile = services_.login(include_drive_);
        Q_EMIT login_succeeded(profile);
        shell::print_line(QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_WORKER_SUCCESS"));
    } catch (const backup::GoogleLoginCancelled& cancelled) {
        // Caught ahead of GoogleLoginError, so that a sign-in the user gave up is not reported as
        // a failed one.
        shell::print_line(
            QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_CANCELLED: %1").arg(cancelled.message()));
        Q_EMIT login_cancelled(cancelled.message());
    } catch (const backup::GoogleLoginError& error) {
        shell::print_line(QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_ERROR: %1").arg(error.message()));
        Q_EMIT login_failed(error.message());
    } catch (const std::exception& error) {
        shell::print_error_line(
            QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_UNEXPECTED_ERROR %1").arg(trace_of(error)));
        Q_EMIT login_failed(QStringLiteral("Nao foi possivel concluir o Login Google."));
    } catch (...) {
        shell::print_error_line(QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_UNEXPECTED_ERROR"));
        Q_EMIT login_failed(QStringLiteral("Nao foi possivel concluir o Login Google."));
    }
}

BackupWorker::BackupWorker(AccountServices services, QString email, QObject* parent)
    : QThread(parent), services_(std::move(services)), email_(std::move(email)) {}

void BackupWorker::run() {
    // Declared outside the try so the handlers can delete the file. It is still empty if
    // temporary_zip_path() itself threw, and then there is nothing to remove.
    QString archive;
    try {
        shell::print_line(QStringLiteral("[BACKUP] START"));
        Q_EMIT stage_changed(QStringLiteral("Preparando backup..."));
        archive = backup::temporary_zip_path();
        services_.create_archive(email_, archive);
        Q_EMIT stage_changed(QStringLiteral("Enviando backup..."));
        shell::print_line(QStringLiteral("[BACKUP] DRIVE_UPLOAD_START"));
        const QJsonObject metadata = services_.upload(archive);
        shell::print_line(QStringLiteral("[BACKUP] UPLOAD_SUCCESS"));
        // Removed before the signal, so the local copy is already gone when the dialog hears of
        // the success.
        QFile::remove(archive);
        Q_EMIT backup_succeeded(metadata);
    } catch (const std::exception& error) {
        if (!archive.isEmpty()) QFile::remove(archive);
        const QString type = shell::error_type_name(error);
        // One handler covers both making and sending the archive, so UPLOAD_ERROR can stand for
        // either. A DRIVE_UPLOAD_START line before it in the log shows that the archive had been
        // made.
        shell::print_line(QStringLiteral("[BACKUP] UPLOAD_ERROR=%1").arg(type));
        shell::print_line(QStringLiteral("[BACKUP] ERROR_TYPE=%1").arg(type));
        shell::print_line(QStringLiteral("[BACKUP] ERROR_MESSAGE=%1").arg(message_of(error)));
        shell::print_line(QStringLiteral("[BACKUP] TRACEBACK=%1").arg(trace_of(error)));
        // Only the type name goes to the dialog; the message stays in the log.
        Q_EMIT backup_failed(type);
    } catch (...) {
        if (!archive.isEmpty()) QFile::remove(archive);
        Q_EMIT backup_failed(QStringLiteral("exception"));
    }
}

RestoreDownloadWorker::RestoreDownloadWorker(AccountServices services, QString email, QObject* parent)
    : QThread(parent), services_(std::move(services)), email_(std::move(email)) {}

void RestoreDownloadWorker::run() {
    QString archive;
    try {
        archive = backup::temporary_zip_path();
        shell::print_line(QStringLiteral("[RESTORE] START"));
        Q_EMIT stage_changed(QStringLiteral("Baixando backup..."));
        // The size limit goes along with the request, and the file is validated only after the
        // download has returned.
        services_.download(archive, backup::MAX_BACKUP_BYTES);
        shell::print_line(QStringLiteral("[RESTORE] DOWNLOAD_SUCCESS"));
        const QJsonObject manifest = services_.validate(archive, email_);
        shell::print_line(QStringLiteral("[RESTORE] VALIDATION_SUCCESS"));
        // The archive is left on disk here, and the receiver takes it over. It either hands the
        // path to a RestoreApplyWorker, which deletes it, or has to delete it itself when the
        // restore is declined.
        Q_EMIT restore_downloaded(archive, manifest);
    } catch (const backup::GoogleDriveBackupNotFound&) {
        // Finding no backup has a signal of its own and writes no error lines. This handler must
        // stay above the std::exception one, which would otherwise take it as a failure.
        if (!archive.isEmpty()) QFile::remove(archive);
        Q_EMIT restore_not_found();
    } catch (const std::exception& error) {
        if (!archive.isEmpty()) QFile::remove(archive);
        shell::print_line(QStringLiteral("[RESTORE] ERROR=%1").arg(shell::error_type_name(error)));
        shell::print_line(QStringLiteral("[RESTORE] ERROR_MESSAGE=%1").arg(message_of(error)));
        shell::print_line(QStringLiteral("[RESTORE] TRACEBACK=%1").arg(trace_of(error)));
        Q_EMIT restore_failed(shell::error_type_name(error));
    } catch (...) {
        if (!archive.isEmpty()) QFile::remove(archive);
        Q_EMIT restore_failed(QStringLiteral("exception"));
    }
}

RestoreApplyWorker::RestoreApplyWorker(AccountServices services, QString archive_path, QString email,
                                       QObject* parent)
    : QThread(parent),
      services_(std::move(services)),
      archive_path_(std::move(archive_path)),
      email_(std::move(email)) {}

// Expects an archive that RestoreDownloadWorker has already validated for the same email. The file
// is deleted on all three ways out, so a second try needs a new download.
void RestoreApplyWorker::run() {
    try {
        services_.apply(archive_path_, email_);
        shell::print_line(QStringLiteral("[RESTORE] APPLY_SUCCESS"));
        QFile::remove(archive_path_);
        Q_EMIT restore_succeeded();
    } catch (const std::exception& error) {
        QFile::remove(archive_path_);
        shell::print_line(QStringLiteral("[RESTORE] ERROR=%1").arg(shell::error_type_name(error)));
        shell::print_line(QStringLiteral("[RESTORE] ERROR_MESSAGE=%1").arg(message_of(error)));
        shell::print_line(QStringLiteral("[RESTORE] TRACEBACK=%1").arg(trace_of(error)));
        Q_EMIT restore_failed(shell::error_type_name(error));
    } catch (...) {
        QFile::remove(archive_path_);
        Q_EMIT restore_failed(QStringLiteral("exception"));
    }
}

}  // namespace nuvero::ui
