/*
 * Fills the gaps in an AccountServices: a function the caller set is kept, an empty one gets the
 * real backup call or dialog. Nothing is caught here, so what the archive and Drive calls throw
 * goes on to whoever runs the function. The two dialog functions only open their window and
 * return.
 */
#include "ui/account/account_services.h"

#include "backup/backup_archive.h"
#include "backup/google_drive.h"
#include "ui/account/login_result_dialog.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QMessageBox>
#include <QPushButton>

namespace nuvero::ui {

// Works on its own copy and hands it back, so callers must use the result. The opener, pictures
// and close_delay_ms pass through as given.
AccountServices with_account_defaults(AccountServices services) {
    if (!services.login) {
        // The opener is copied at this moment; changing services.opener afterwards does not reach
        // the sign-in.
        services.login = [opener = services.opener](bool include_drive) {
            backup::GoogleLoginEnvironment environment;
            environment.opener = opener;
            return backup::perform_google_login(include_drive, environment);
        };
    }
    if (!services.create_archive) {
        services.create_archive = [](const QString& email, const QString& path) {
            (void)backup::create_backup_archive(email, path);
        };
    }
    if (!services.upload) services.upload = [](const QString& path) { return backup::upload_backup(path); };
    if (!services.download) {
        services.download = [](const QString& path, qint64 max_bytes) {
            return backup::download_backup(path, max_bytes);
        };
    }
    if (!services.validate) {
        services.validate = [](const QString& path, const QString& email) {
            return backup::validate_backup_archive(path, email).manifest;
        };
    }
    if (!services.apply) {
        services.apply = [pictures = services.pictures](const QString& path, const QString& email) {
            (void)backup::apply_backup_archive(path, email, pictures);
        };
    }
    if (!services.confirm_restore) {
        services.confirm_restore = [](QWidget* parent, const QString& detail,
                                      std::function<void(bool)> answered) {
            auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Restaurar backup"),
                                        QStringLiteral("Restaurar backup?"), QMessageBox::NoButton, parent);
            box->setInformativeText(detail);
            QPushButton* restore = box->addButton(QStringLiteral("Restaurar"), QMessageBox::AcceptRole);
            box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            box->setDefaultButton(restore);
            box->setStyleSheet(styles::dialog());
            box->setAttribute(Qt::WA_DeleteOnClose);
            apply_dark_title_bar_when_shown(box);
            // Answered once, whichever way the box goes away.
            auto answer = std::make_shared<std::function<void(bool)>>(std::move(answered));
            // Escape or the window's close button counts as Cancelar, so anything but Restaurar
            // answers false. The callback is moved out and the shared copy emptied before the
            // call, so a second finished raised from inside it stops at the first test. An empty
            // callback stops there too.
            QObject::connect(box, &QMessageBox::finished, box, [box, restore, answer] {
                if (!*answer) return;
                auto once = std::move(*answer);
                *answer = nullptr;
                once(box->clickedButton() == restore);
            });
            // Returns at once; the code after confirm_restore runs before the user has answered.
            box->open();
        };
    }
    if (!services.tell) {
        services.tell = [](QWidget* parent, const QString& title, const QString& message) {
            auto* dialog = new LoginResultDialog(title, message, parent);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        };
    }
    return services;
}

}  // namespace nuvero::ui
