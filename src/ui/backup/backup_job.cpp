#include "ui/backup/backup_job.h"

#include <QPointer>
#include <QThread>

#include <exception>
#include <memory>

namespace nuvero::ui {

void run_backup_job(QObject* context, BackupWork work, BackupWorkDone done) {
    auto outcome = std::make_shared<QString>();
    QThread* thread = QThread::create([work = std::move(work), outcome] {
        try {
            *outcome = work();
        } catch (const std::exception& error) {
            *outcome = QString::fromUtf8(error.what());
            if (outcome->isEmpty()) *outcome = QStringLiteral("erro desconhecido");
        } catch (...) {
            *outcome = QStringLiteral("erro desconhecido");
        }
    });
    const QPointer<QObject> alive(context);
    // The thread's finished signal is delivered on the context's thread, after the work has ended.
    QObject::connect(thread, &QThread::finished, context, [alive, outcome, done = std::move(done)] {
        if (alive && done) done(*outcome);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace nuvero::ui
