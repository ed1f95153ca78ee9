#pragma once
// Runs one piece of backup work on a thread of its own and hands its outcome back on the thread of
// `context` (the GUI thread). The work returns an empty text on success or the message to report; an
// exception it lets escape is caught on its thread and reported the same way.

#include <QObject>
#include <QString>

#include <functional>

namespace nuvero::ui {

using BackupWork = std::function<QString()>;
using BackupWorkDone = std::function<void(const QString& error)>;

// `done` is not called when `context` is gone by then.
void run_backup_job(QObject* context, BackupWork work, BackupWorkDone done);

}  // namespace nuvero::ui
