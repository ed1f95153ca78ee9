#pragma once
// "--export-backup FILE" and "--restore-backup FILE": a backup to a file or a restore from one without
// opening a window. A restore while a Studio runs is handed to that Studio, so its phones get the new
// panels at once. Exit code 0 on success; otherwise the message on standard error and 1.

#include "backup/backup_restore.h"
#include "shell/single_instance.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::app {

inline const QString EXPORT_BACKUP_ARGUMENT = QStringLiteral("--export-backup");
inline const QString RESTORE_BACKUP_ARGUMENT = QStringLiteral("--restore-backup");

struct BackupCommand {
    enum class Kind { Export, Restore };
    Kind kind = Kind::Export;
    QString file;   // absolute
    QString error;  // the command line was wrong: this is the message, and nothing runs
};

// The command among the arguments after the program name, or nothing when there is none.
std::optional<BackupCommand> backup_command_from_arguments(const QStringList& arguments);

int run_backup_command(const BackupCommand& command, shell::SingleInstanceCoordinator& coordinator,
                       const backup::RestorePictures& pictures);

}  // namespace nuvero::app
