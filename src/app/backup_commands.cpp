#include "app/backup_commands.h"

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace nuvero::app {

namespace {

void print_failure(const QString& message) {
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

QString message_of(const std::exception& error) {
    if (const auto* archive_error = dynamic_cast<const backup::BackupArchiveError*>(&error)) {
        return archive_error->message();
    }
    return QString::fromUtf8(error.what());
}

int export_backup(const QString& file) {
    try {
        shell::prepare_directories();
        store::init_database();
        // A store no Studio has opened yet holds what its first start would show.
        store::seed_default_data();
        (void)backup::create_backup_archive(QString(), file);
        return 0;
    } catch (const std::exception& error) {
        print_failure(message_of(error));
        return 1;
    }
}

int restore_backup(const QString& file, shell::SingleInstanceCoordinator& coordinator,
                   const backup::RestorePictures& pictures) {
    std::optional<shell::RestoreHandover> handover;
    try {
        handover = coordinator.acquire_or_hand_over_restore(file);
    } catch (const shell::SingleInstanceError& error) {
        print_failure(error.message());
        return 1;
    }
    if (handover) {
        if (handover->succeeded) return 0;
        print_failure(handover->message.isEmpty() ? QStringLiteral("O Studio em execução não respondeu.")
                                                  : handover->message);
        return 1;
    }
    // No Studio runs, and none can start while this one holds the lock.
    int exit_code = 0;
    try {
        shell::prepare_directories();
        store::init_database();
        (void)backup::apply_backup_archive(file, QString(), pictures);
    } catch (const std::exception& error) {
        print_failure(message_of(error));
        exit_code = 1;
    }
    coordinator.close();
    return exit_code;
}

}  // namespace

std::optional<BackupCommand> backup_command_from_arguments(const QStringList& arguments) {
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const bool is_export = argument == EXPORT_BACKUP_ARGUMENT;
        if (!is_export && argument != RESTORE_BACKUP_ARGUMENT) continue;
        BackupCommand command;
        command.kind = is_export ? BackupCommand::Kind::Export : BackupCommand::Kind::Restore;
        if (index + 1 >= arguments.size() || arguments.at(index + 1).trimmed().isEmpty()) {
            command.error = QStringLiteral("Uso: nuvero-studio %1 ARQUIVO").arg(argument);
        } else {
            command.file = QFileInfo(arguments.at(index + 1)).absoluteFilePath();
        }
        return command;
    }
    return std::nullopt;
}

int run_backup_command(const BackupCommand& command, shell::SingleInstanceCoordinator& coordinator,
                       const backup::RestorePictures& pictures) {
    if (!command.error.isEmpty()) {
        print_failure(command.error);
        return 1;
    }
    return command.kind == BackupCommand::Kind::Export ? export_backup(command.file)
                                                       : restore_backup(command.file, coordinator, pictures);
}

}  // namespace nuvero::app
