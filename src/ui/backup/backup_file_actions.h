#pragma once
// Backing the configuration up to a file and restoring it from one, for users who never sign in: a file
// chooser, a busy indication while the work runs off the GUI thread, the confirmation before anything is
// replaced, and the outcome in a message box. A restore handed over by a later start goes through here
// too, without the questions.

#include "backup/backup_restore.h"
#include "ui/backup/backup_job.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class QProgressDialog;

namespace nuvero::ui {

struct BackupFileServices {
    // Ask for a path, then call back with it (never with an empty one: a cancelled choice calls nothing).
    std::function<void(QWidget* parent, std::function<void(const QString& path)> chosen)> choose_export_path;
    std::function<void(QWidget* parent, std::function<void(const QString& path)> chosen)> choose_import_path;
    // Ask before replacing the panels; `created_at` is the archive's creation time as written in it.
    std::function<void(QWidget* parent, const QString& created_at, std::function<void(bool)> answered)>
        confirm_restore;
    // Tell the outcome; `success` picks an information or a warning box.
    std::function<void(QWidget* parent, const QString& title, const QString& text, bool success)> tell;
    // The work itself (defaults: the backup archive's own functions; the restore uses `pictures`).
    std::function<QString(const QString& path)> export_to;
    std::function<QJsonObject(const QString& path)> read_manifest;  // validates; throws on a bad archive
    std::function<QString(const QString& path)> restore_from;
    backup::RestorePictures pictures;
};

class BackupFileActions : public QObject {
    Q_OBJECT

public:
    explicit BackupFileActions(BackupFileServices services = {}, QObject* parent = nullptr);

    void start_export(QWidget* parent);
    void start_import(QWidget* parent);
    // Restores without asking (the user asked on the command line) and reports to `done`.
    void restore_without_questions(const QString& path, std::function<void(const QString& error)> done);

    bool is_busy() const { return busy_; }

Q_SIGNALS:
    // A restore succeeded: the screen reloads panels, buttons and theme and syncs the phones.
    void backup_restored();
    // Every job that ended, with its error text (empty on success); for the screen's status and tests.
    void job_finished(const QString& error);

private:
    void run(QWidget* parent, const QString& busy_text, BackupWork work,
             std::function<void(const QString&)> done);
    void export_to(QWidget* parent, const QString& path);
    void import_from(QWidget* parent, const QString& path);

    BackupFileServices services_;
    bool busy_ = false;
    QPointer<QProgressDialog> progress_;
};

// Local date and time of an archive's created_at, as "dd/MM/yyyy às HH:mm" in Portuguese
// ("dd/MM/yyyy at HH:mm" in English); "data desconhecida" / "unknown date" when it cannot be read.
QString backup_date_text(const QString& created_at);

}  // namespace nuvero::ui
