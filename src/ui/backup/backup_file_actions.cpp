/*
 * Exports the configuration to a file the user picks and restores it from one. A path is chosen
 * first, then run() does the work behind a progress dialog and reports through a callback; an
 * import goes through run() twice, to check the file and, after the user's consent, to restore it.
 * Errors travel as text, and an empty string means success. busy_ is the shared guard: it is set
 * only while run() has work going, not while a file dialog or question is open, so it is tested
 * again after each of those.
 */
#include "ui/backup/backup_file_actions.h"

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "ui/i18n/translate.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimeZone>

namespace nuvero::ui {

namespace {

const QString RESTORE_TITLE = QStringLiteral("Restaurar backup");

QString file_filter() {
    return t(QStringLiteral("backup.file_filter")) + QStringLiteral(";;") +
           t(QStringLiteral("file_dialog.all_files"));
}

// An archive error has its own QString message; any other exception gives what(), read as UTF-8.
QString message_of(const std::exception& error) {
    if (const auto* archive_error = dynamic_cast<const backup::BackupArchiveError*>(&error)) {
        return archive_error->message();
    }
    return QString::fromUtf8(error.what());
}

// Opens the file dialog and returns at once. The path arrives later through chosen, which is not
// called when the user cancels.
void choose_path(QWidget* parent, QFileDialog::AcceptMode mode, std::function<void(const QString&)> chosen) {
    auto* dialog =
        new QFileDialog(parent, mode == QFileDialog::AcceptSave ? t(QStringLiteral("backup.export_file"))
                                                                : t(QStringLiteral("backup.import_file")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    // A save may name a file that does not exist yet; an import must pick one that does.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(file_filter());
    dialog->setDirectory(QDir::homePath());
    if (mode == QFileDialog::AcceptSave) {
        // Added when the user types a name without an extension: "copy" becomes "copy.zip".
        dialog->setDefaultSuffix(QStringLiteral("zip"));
        dialog->selectFile(QStringLiteral("nuvero-studio-backup-%1.zip")
                               .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) {
                         if (!path.isEmpty()) chosen(path);
                     });
    dialog->open();
}

// Keeps the functions the caller supplied and fills in the empty ones, so the class can call each
// of them without testing it first.
BackupFileServices with_defaults(BackupFileServices services) {
    if (!services.choose_export_path) {
        services.choose_export_path = [](QWidget* parent, std::function<void(const QString&)> chosen) {
            choose_path(parent, QFileDialog::AcceptSave, std::move(chosen));
        };
    }
    if (!services.choose_import_path) {
        services.choose_import_path = [](QWidget* parent, std::function<void(const QString&)> chosen) {
            choose_path(parent, QFileDialog::AcceptOpen, std::move(chosen));
        };
    }
    if (!services.confirm_restore) {
        services.confirm_restore = [](QWidget* parent, const QString& created_at,
                                      std::function<void(bool)> answered) {
            auto* box = new QMessageBox(QMessageBox::Question, RESTORE_TITLE,
                                        QStringLiteral("Restaurar backup?"), QMessageBox::NoButton, parent);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setInformativeText(
                QStringLiteral(
                    "Os painéis e botões atuais serão substituídos pelas configurações salvas em %1.")
                    .arg(backup_date_text(created_at)));
            QPushButton* restore = box->addButton(QStringLiteral("Restaurar"), QMessageBox::AcceptRole);
            box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            box->setDefaultButton(restore);
            // Closing the box or pressing Escape counts as Cancelar, so the answer is true only
            // for a click on Restaurar.
            QObject::connect(box, &QMessageBox::finished, box,
                             [box, restore, answered = std::move(answered)](int) {
                                 answered(box->clickedButton() == restore);
                             });
            box->open();
        };
    }
    if (!services.tell) {
        services.tell = [](QWidget* parent, const QString& title, const QString& text, bool success) {
            auto* box = new QMessageBox(success ? QMessageBox::Information : QMessageBox::Warning, title,
                                        text, QMessageBox::Ok, parent);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        };
    }
    if (!services.export_to) {
        services.export_to = [](const QString& path) {
            // No Google session yet: the archive belongs to no account, and any Studio may restore it.
            (void)backup::create_backup_archive(QString(), path);
            // The empty text tells run()'s callback that the export succeeded; a failure leaves as
            // an exception and is turned into text in BackupFileActions::export_to.
            return QString();
        };
    }
    if (!services.read_manifest) {
        services.read_manifest = [](const QString& path) {
            return backup::validate_backup_archive(path).manifest;
        };
    }
    if (!services.restore_from) {
        // The pictures are copied when the defaults are filled in, so later changes to the
        // services do not reach this function.
        services.restore_from = [pictures = services.pictures](const QString& path) {
            (void)backup::apply_backup_archive(path, QString(), pictures);
            return QString();
        };
    }
    return services;
}

}  // namespace

// Tries three readings, from strict to lenient, and gives "data desconhecida" for empty or
// unreadable text. A time of 15:30:45.123456Z first becomes 15:30:45.123456+00:00; if neither
// plain reading takes it, it is cut to 15:30:45.123+00:00, and a machine at UTC-3 shows 12:30.
QString backup_date_text(const QString& created_at) {
    QString text = created_at.trimmed();
    if (text.endsWith(u'Z') || text.endsWith(u'z')) text = text.chopped(1) + QStringLiteral("+00:00");
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid()) {
        // Microseconds are more than Qt's ISO reader takes; milliseconds are enough for a date.
        static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
        when =
            QDateTime::fromString(QString(text).replace(fraction, QStringLiteral("\\1")), Qt::ISODateWithMs);
    }
    if (!when.isValid()) return QStringLiteral("data desconhecida");
    // Text without an offset is already read as local time, so this leaves it unchanged.
    const QDateTime local = when.toLocalTime();
    return QStringLiteral("%1 às %2")
        .arg(local.toString(QStringLiteral("dd/MM/yyyy")), local.toString(QStringLiteral("HH:mm")));
}

BackupFileActions::BackupFileActions(BackupFileServices services, QObject* parent)
    : QObject(parent), services_(with_defaults(std::move(services))) {}

// Starts the work and returns. Callers test busy_ beforehand, as run() itself refuses nothing. The
// text the work returns reaches done as the error, followed by job_finished.
void BackupFileActions::run(QWidget* parent, const QString& busy_text, BackupWork work,
                            std::function<void(const QString&)> done) {
    busy_ = true;
    if (parent != nullptr) {
        // A range of 0 to 0 shows a moving bar without a percentage, as the work reports no
        // progress. The minimum duration of 0 below makes the dialog appear without Qt's usual
        // delay.
        progress_ = new QProgressDialog(busy_text, QString(), 0, 0, parent);
        progress_->setWindowTitle(t(QStringLiteral("studio.backup_menu")));
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        progress_->setCancelButton(nullptr);
        progress_->setMinimumDuration(0);
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setAccessibleName(busy_text);
        progress_->open();
    }
    run_backup_job(this, std::move(work), [this, done = std::move(done)](const QString& error) {
        // Cleared before done runs, because done may lead straight into the next run: an import
        // asks its question there, and with busy_ still set a confirmed restore would be dropped.
        busy_ = false;
        if (progress_) progress_->close();
        done(error);
        Q_EMIT job_finished(error);
    });
}

void BackupFileActions::start_export(QWidget* parent) {
    if (busy_) return;
    services_.choose_export_path(parent, [this, parent](const QString& path) { export_to(parent, path); });
}

void BackupFileActions::export_to(QWidget* parent, const QString& path) {
    if (busy_) return;
    // The window may be closed while the work runs. The QPointer then turns null, so the message
    // opens without a parent and not on a deleted widget.
    const QPointer<QWidget> owner(parent);
    run(
        parent, QStringLiteral("Preparando backup..."),
        [export_to = services_.export_to, path] {
            // The work captures copies of the function and the path and does not use this object.
            // Exceptions become text here, since done receives nothing but a string.
            try {
                return export_to(path);
            } catch (const std::exception& error) {
                return message_of(error);
            }
        },
        [this, owner](const QString& error) {
            if (error.isEmpty()) {
                const QDateTime now = QDateTime::currentDateTime();
                services_.tell(owner, t(QStringLiteral("backup.export_file")),
                               QStringLiteral("Backup concluído em %1 às %2.")
                                   .arg(now.toString(QStringLiteral("dd/MM/yyyy")),
                                        now.toString(QStringLiteral("HH:mm"))),
                               true);
            } else {
                services_.tell(owner, t(QStringLiteral("backup.export_file")),
                               QStringLiteral("Não foi possível concluir o backup.\n\n%1").arg(error), false);
            }
        });
}

void BackupFileActions::start_import(QWidget* parent) {
    if (busy_) return;
    services_.choose_import_path(parent, [this, parent](const QString& path) { import_from(parent, path); });
}

void BackupFileActions::import_from(QWidget* parent, const QString& path) {
    if (busy_) return;
    const QPointer<QWidget> owner(parent);
    // Shared by the two lambdas below: the work fills it in, and the callback reads it once the
    // work is over. A failed check leaves it empty, and the callback returns before using it.
    auto manifest = std::make_shared<QJsonObject>();
    // The archive is checked before the question, so the user is never asked about a file that cannot
    // be restored.
    run(
        parent, QStringLiteral("Verificando backup..."),
        [read_manifest = services_.read_manifest, path, manifest] {
            try {
                *manifest = read_manifest(path);
                return QString();
            } catch (const std::exception& error) {
                return message_of(error);
            }
        },
        [this, owner, path, manifest](const QString& error) {
            if (!error.isEmpty()) {
                services_.tell(owner, RESTORE_TITLE,
                               QStringLiteral("Não foi possível restaurar o backup.\n\n%1").arg(error),
                               false);
                return;
            }
            // A manifest without a created_at string gives an empty text here, which the default
            // question shows as "data desconhecida".
            services_.confirm_restore(
                owner, manifest->value(QStringLiteral("created_at")).toString(),
                [this, owner, path](bool confirmed) {
                    // The question does not block, so another operation may have begun while it
                    // was open. A late yes is then dropped without a message.
                    if (!confirmed || busy_) return;
                    restore_without_questions(path, [this, owner](const QString& failure) {
                        services_.tell(owner, RESTORE_TITLE,
                                       failure.isEmpty() ? QStringLiteral("Backup restaurado.")
                                                         : QStringLiteral("Não foi possível restaurar o "
                                                                          "backup.\n\n%1")
                                                               .arg(failure),
                                       failure.isEmpty());
                    });
                });
        });
}

// Restores at once, for callers that have already asked or need no question. While another
// operation runs, done is called immediately with an error text, and neither backup_restored nor
// job_finished is sent for the refused call.
void BackupFileActions::restore_without_questions(const QString& path,
                                                  std::function<void(const QString&)> done) {
    if (busy_) {
        if (done) done(QStringLiteral("Outra operação de backup está em andamento."));
        return;
    }
    // The progress dialog hangs on this object's own parent. If that is not a widget, the cast
    // gives null and the restore runs without a progress dialog.
    QWidget* owner = qobject_cast<QWidget*>(parent());
    run(
        owner, QStringLiteral("Restaurando backup..."),
        [restore_from = services_.restore_from, path] {
            try {
                return restore_from(path);
            } catch (const std::exception& error) {
                return message_of(error);
            }
        },
        [this, done = std::move(done)](const QString& error) {
            // Sent ahead of done, so listeners hear of the restored configuration before the
            // closing message is shown. A failed restore sends only job_finished.
            if (error.isEmpty()) Q_EMIT backup_restored();
            if (done) done(error);
        });
}

}  // namespace nuvero::ui
