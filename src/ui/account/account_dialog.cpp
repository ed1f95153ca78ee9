/*
 * Shows the Google account and drives sign-in, sign-out, backup and restore from one modal dialog.
 * Slow work runs in worker threads whose signals come back to the dialog, which updates the status
 * line and the buttons. A Drive operation first checks the stored session; without the Drive scope
 * it is remembered in pending_operation_, a login runs, and the operation continues once the new
 * session is saved. A restore has two workers, one to download and one to apply, with the user's
 * confirmation between them. While active_operation_ or login_worker_ is set, the dialog refuses
 * to close.
 */
#include "ui/account/account_dialog.h"

#include "backup/google_oauth_config.h"
#include "backup/google_session.h"
#include "shell/logging.h"
#include "ui/account/account_workers.h"
#include "ui/account/elided_value_label.h"
#include "ui/account/login_result_dialog.h"
#include "ui/backup/backup_file_actions.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvero::ui {

namespace {

void log(const QString& message) {
    shell::print_line(QStringLiteral("[ACCOUNT_DIALOG] ") + message);
}

QString t_(const char* key) {
    return t(QString::fromLatin1(key));
}

}  // namespace

// Turns a login error into text the user can act on. A message containing the "precisa ser
// configurado" fragment is replaced as a whole, the incomplete-configuration message keeps its
// text and gains instructions, and both end with the path of the configuration file. Other
// messages pass through unchanged. The first test depends on the wording of the error, so changing
// that wording elsewhere silently drops this help.
QString login_failure_text(const QString& message) {
    const QString path = backup::google_client_config_path();
    if (message.contains(QStringLiteral("precisa ser configurado")))
        return QStringLiteral(
                   "Login Google ainda precisa ser configurado no Studio.\n\nConfigure o client_id em:\n") +
               path;
    if (message == backup::OAUTH_INCOMPLETE_MESSAGE)
        return message +
               QStringLiteral(
                   "\n\nNo Google Cloud, acesse:\nAPIs e Serviços > Clientes > Nuvero Studio > Baixar "
                   "JSON\n\n"
                   "Salve o arquivo como:\n") +
               path;
    return message;
}

// Only content_widget_ depends on the session and is refilled by rebuild_content(). The status
// line, the retry button and the close button sit outside it, so they survive a sign-in or
// sign-out.
AccountDialog::AccountDialog(AccountServices services, QWidget* parent)
    : QDialog(parent), services_(with_account_defaults(std::move(services))) {
    setModal(true);
    setWindowTitle(t_("studio.account"));
    apply_app_icon(this);
    resize(520, 360);
    setMinimumWidth(500);
    setStyleSheet(styles::dialog());
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* heading = new QLabel(t_("studio.account"), this);
    heading->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(heading);
    content_widget_ = new QWidget(this);
    content_ = new QVBoxLayout(content_widget_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(10);
    layout->addWidget(content_widget_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("AccountStatus"));
    status_->setWordWrap(true);
    status_->hide();
    layout->addWidget(status_);
    retry_button_ = new QPushButton(t_("common.retry"), this);
    retry_button_->setObjectName(QStringLiteral("AccountRetry"));
    retry_button_->hide();
    connect(retry_button_, &QPushButton::clicked, this, [this] {
        // The copy is needed because the member is cleared before the call, and
        // start_drive_operation() may set it again when a login has to come first.
        const QString operation = pending_operation_;
        pending_operation_.clear();
        if (!operation.isEmpty()) start_drive_operation(operation);
    });
    layout->addWidget(retry_button_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    close_button_ = new QPushButton(t_("common.close"), this);
    close_button_->setObjectName(QStringLiteral("AccountClose"));
    connect(close_button_, &QPushButton::clicked, this, &AccountDialog::reject);
    layout->addWidget(close_button_, 0, Qt::AlignRight);
    rebuild_content();
    apply_dark_title_bar_when_shown(this);
}

AccountDialog::~AccountDialog() {
    // A worker still running outlives the dialog: it ends on its own and cleans up after itself.
    for (QThread* worker : findChildren<QThread*>(Qt::FindDirectChildrenOnly)) {
        // Cuts only the connections that end in this dialog. The worker's own
        // finished-to-deleteLater connection stays, so a running worker still frees itself.
        worker->disconnect(this);
        // Without a parent the worker is not deleted along with the dialog's children; destroying
        // a QThread that is still running aborts the program.
        worker->setParent(nullptr);
        if (worker->isFinished()) worker->deleteLater();
    }
}

// Last step for every worker. Callers connect their own handlers before this call, since the
// thread starts here and may report at once.
template <typename Worker>
void AccountDialog::adopt(Worker* worker) {
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// isHidden() looks at the label's own flag, not at whether the window is on screen, so the text is
// also reported before the dialog is shown.
QString AccountDialog::status_text() const {
    return status_->isHidden() ? QString() : status_->text();
}

// An empty message hides the line. `success` wins over `muted` when both are set.
void AccountDialog::show_status(const QString& message, bool success, bool muted) {
    status_->setText(message);
    status_->setVisible(!message.isEmpty());
    status_->setStyleSheet(success ? styles::dialog_accent_text(13)
                                   : (muted ? styles::dialog_muted_text(13) : styles::dialog_text(13)));
}

void AccountDialog::rebuild_content() {
    // The old widgets go later: the button whose click led here may still be on the stack.
    while (QLayoutItem* item = content_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Old widgets live until the event loop runs again. Clearing their names keeps
            // findChild() in set_drive_buttons_enabled() from returning an outgoing button instead
            // of its replacement.
            widget->setObjectName(QString());
            for (QWidget* child : widget->findChildren<QWidget*>()) child->setObjectName(QString());
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* cell = inner->takeAt(0)) {
                if (cell->widget()) cell->widget()->deleteLater();
                delete cell;
            }
        }
        // takeAt() hands the item over to the caller, and deleting a layout item does not delete
        // the widget it held, hence the separate deleteLater() above.
        delete item;
    }
    const backup::GoogleSession session = backup::get_google_session();
    // Kept for the apply step of a restore, and empty while signed out.
    session_email_ = session.is_logged_in ? session.user_email.value_or(QString()) : QString();

    auto* summary = new QWidget(content_widget_);
    auto* grid = new QGridLayout(summary);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(9);
    grid->setColumnMinimumWidth(0, 125);
    grid->setColumnStretch(1, 1);
    const auto add_row = [this, grid, summary](const QString& label, const QString& value) {
        // An empty QGridLayout already reports one row, so the account lands in row 1 as
        // AccountValue1 and the e-mail in row 2 as AccountValue2, while row 0 stays empty.
        const int row = grid->rowCount();
        auto* name = new QLabel(label, summary);
        name->setStyleSheet(styles::dialog_muted_text(13));
        name->setFixedWidth(125);
        auto* shown = new ElidedValueLabel(value, summary);
        shown->setObjectName(QStringLiteral("AccountValue%1").arg(row));
        shown->setStyleSheet(styles::dialog_text(14));
        name->setBuddy(shown);
        grid->addWidget(name, row, 0);
        grid->addWidget(shown, row, 1);
    };
    if (session.is_logged_in) {
        // A session without a user name shows the generic account label as its value, and one
        // without an address gets no e-mail row.
        const QString name = session.user_name.value_or(QString());
        add_row(t_("login.google_account"), name.isEmpty() ? t_("login.google_account") : name);
        if (!session_email_.isEmpty()) add_row(QStringLiteral("E-mail"), session_email_);
    } else {
        add_row(t_("login.google_account"), t_("login.not_signed_in"));
    }
    content_->addWidget(summary);

    if (!session.is_logged_in) {
        auto* sign_in = new QPushButton(t_("login.google"), content_widget_);
        sign_in->setObjectName(QStringLiteral("AccountSignIn"));
        connect(sign_in, &QPushButton::clicked, this, [this] { start_google_login(false); });
        content_->addWidget(sign_in);
    }
    // Backup and restore are offered while signed out too, because a click then leads through the
    // login first.
    backup_button_ = new QPushButton(t_("account.backup"), content_widget_);
    backup_button_->setObjectName(QStringLiteral("AccountBackup"));
    connect(backup_button_, &QPushButton::clicked, this,
            [this] { start_drive_operation(QStringLiteral("backup")); });
    content_->addWidget(backup_button_);
    restore_button_ = new QPushButton(t_("account.restore"), content_widget_);
    restore_button_->setObjectName(QStringLiteral("AccountRestore"));
    connect(restore_button_, &QPushButton::clicked, this,
            [this] { start_drive_operation(QStringLiteral("restore")); });
    content_->addWidget(restore_button_);
    if (session.is_logged_in) {
        auto* sign_out_button = new QPushButton(t_("account.sign_out"), content_widget_);
        sign_out_button->setObjectName(QStringLiteral("AccountSignOut"));
        connect(sign_out_button, &QPushButton::clicked, this, &AccountDialog::sign_out);
        content_->addWidget(sign_out_button);
    }
}

void AccountDialog::start_google_login(bool include_drive) {
    // One login at a time. The pointer is reset when the thread finishes, which also lets the
    // dialog close again.
    if (login_worker_) return;
    log(QStringLiteral("GOOGLE_LOGIN_CLICKED"));
    show_status(
        include_drive
            ? QStringLiteral("Abrindo autorização do Google Drive. O acesso será usado apenas para salvar "
                             "e restaurar as configurações do Nuvero.")
            : QStringLiteral("Abrindo Login Google..."),
        false, true);
    // Disables the whole dialog, unlike a Drive operation, which disables single buttons and
    // leaves the status line looking normal.
    setEnabled(false);
    auto* worker = new GoogleLoginWorker(services_, include_drive, this);
    login_worker_ = worker;
    connect(worker, &GoogleLoginWorker::login_succeeded, this, &AccountDialog::on_login_succeeded);
    connect(worker, &GoogleLoginWorker::login_failed, this, &AccountDialog::on_login_failed);
    connect(worker, &GoogleLoginWorker::login_cancelled, this, &AccountDialog::on_login_cancelled);
    // Runs after success, failure and cancellation alike, so the dialog cannot stay disabled
    // whichever result the worker reported.
    connect(worker, &QThread::finished, this, [this] {
        login_worker_ = nullptr;
        setEnabled(true);
        Q_EMIT operation_finished(QStringLiteral("login"));
    });
    adopt(worker);
}

// The session is saved before anything else because rebuild_content() and the scope check that
// follow depend on the stored data, not on `profile`.
void AccountDialog::on_login_succeeded(const backup::GoogleProfile& profile) {
    log(QStringLiteral("GOOGLE_LOGIN_PROFILE_RECEIVED: %1")
            .arg(backup::mask_email_for_log(profile.user_email.value_or(QString()))));
    try {
        backup::GoogleSessionData stored;
        stored.user_name = profile.user_name;
        stored.user_email = profile.user_email.value_or(QString());
        stored.user_avatar_url = profile.user_avatar_url;
        stored.google_subject = profile.google_subject;
        stored.access_token = profile.access_token;
        stored.refresh_token = profile.refresh_token;
        stored.token_expires_at = profile.token_expires_at;
        stored.scopes = profile.scopes;
        stored.id_token = profile.google_id_token;
        backup::save_google_session(stored);
    } catch (const std::exception& error) {
        shell::print_error_line(QStringLiteral("[ACCOUNT_DIALOG] GOOGLE_LOGIN_SESSION_SAVE_FAILED %1")
                                    .arg(QString::fromUtf8(error.what())));
        // A login that could not be stored must not lead into the waiting backup or restore, so
        // that operation is dropped.
        pending_operation_.clear();
        tell(QStringLiteral("Login Google"),
             QStringLiteral("Login concluido, mas nao foi possivel salvar a sessao local."));
        return;
    }
    log(QStringLiteral("GOOGLE_LOGIN_SESSION_SAVED"));
    rebuild_content();
    log(QStringLiteral("ACCOUNT_DIALOG_REFRESHED"));
    Q_EMIT account_changed();
    show_status(QStringLiteral("Login concluido."), true);

    const QString pending = pending_operation_;
    pending_operation_.clear();
    // The user may finish the login without granting Drive access. The waiting operation is then
    // dropped and the dialog closes as after a plain login.
    if (!pending.isEmpty() && backup::has_google_scope(backup::DRIVE_APPDATA_SCOPE)) {
        // The worker's end enables the dialog again; the operation then runs with its own disabling.
        QTimer::singleShot(0, this, [this, pending] { run_drive_operation(pending); });
        return;
    }
    // Nothing more to do here: the dialog closes by itself a moment later.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setEnabled(false);
    // Buttons disabled one by one stay disabled when the worker's end enables the dialog, so they
    // take no clicks during the delay. With `this` as context, the timer does nothing if the
    // dialog is destroyed first.
    QTimer::singleShot(services_.close_delay_ms, this, [this] { done(QDialog::Accepted); });
}

void AccountDialog::on_login_failed(const QString& message) {
    log(QStringLiteral("GOOGLE_LOGIN_FAILED: %1").arg(message));
    // Enabled here already, because the thread's finished signal may arrive only after the message
    // below has been shown.
    setEnabled(true);
    pending_operation_.clear();
    show_status(QStringLiteral("Login Google nao concluido."), false, true);
    tell(QStringLiteral("Login Google"), login_failure_text(message));
}

void AccountDialog::on_login_cancelled() {
    setEnabled(true);
    pending_operation_.clear();
    show_status(QStringLiteral("Login Google nao concluido."), false, true);
    tell(t_("login.cancelled.title"), t_("login.cancelled.message"));
}

// Refused during a Drive operation, which works with the session. The session is cleared before
// rebuild_content(), which reads it again to choose the signed-out layout.
void AccountDialog::sign_out() {
    if (!active_operation_.isEmpty()) return;
    backup::clear_google_session();
    Q_EMIT account_changed();
    show_status(QString());
    rebuild_content();
}

// For example, "backup" clicked without the Drive scope sets pending_operation_ to "backup" and
// opens the login; on_login_succeeded() then runs it, while a failed or cancelled login clears it.
// With the scope already stored, the operation starts at once.
void AccountDialog::start_drive_operation(const QString& operation) {
    if (!active_operation_.isEmpty()) return;
    const backup::GoogleSession session = backup::get_google_session();
    if (!session.is_logged_in || !session.scopes.contains(backup::DRIVE_APPDATA_SCOPE)) {
        pending_operation_ = operation;
        start_google_login(true);
        return;
    }
    run_drive_operation(operation);
}

// Sign-in and sign-out are looked up by name because only one of them exists at a time, depending
// on the session, and each rebuild creates it anew.
void AccountDialog::set_drive_buttons_enabled(bool enabled) {
    if (backup_button_) backup_button_->setEnabled(enabled);
    if (restore_button_) restore_button_->setEnabled(enabled);
    close_button_->setEnabled(enabled);
    // No sign-in or sign-out while Drive works with the session.
    for (const char* name : {"AccountSignOut", "AccountSignIn"}) {
        if (auto* button = content_widget_->findChild<QPushButton*>(QString::fromLatin1(name)))
            button->setEnabled(enabled);
    }
}

void AccountDialog::run_drive_operation(const QString& operation) {
    // Doubles as the busy flag: until end_operation() clears it, a second operation, sign-out and
    // closing are all refused. Every path out of an operation must therefore reach
    // end_operation().
    active_operation_ = operation;
    retry_button_->hide();
    set_drive_buttons_enabled(false);
    const QString email = backup::get_google_session().user_email.value_or(QString());
    const auto stage = [this](const QString& text) { show_status(text, false, true); };
    // Any value other than "backup" is handled as a restore.
    if (operation == QStringLiteral("backup")) {
        auto* worker = new BackupWorker(services_, email, this);
        backup_worker_ = worker;
        connect(worker, &BackupWorker::stage_changed, this, stage);
        connect(worker, &BackupWorker::backup_succeeded, this, [this] {
            // The dialog is idle again before operation_finished goes out, so a listener may start
            // the next operation or close it.
            end_operation();
            const QDateTime now = QDateTime::currentDateTime();
            show_status(
                QStringLiteral("Backup concluído em %1 às %2.")
                    .arg(now.toString(QStringLiteral("dd/MM/yyyy")), now.toString(QStringLiteral("HH:mm"))),
                true);
            Q_EMIT operation_finished(QStringLiteral("backup"));
        });
        connect(worker, &BackupWorker::backup_failed, this,
                [this] { operation_failed(QStringLiteral("backup")); });
        adopt(worker);
        return;
    }
    auto* worker = new RestoreDownloadWorker(services_, email, this);
    restore_download_worker_ = worker;
    connect(worker, &RestoreDownloadWorker::stage_changed, this, stage);
    // A finished download does not end the operation. active_operation_ stays set through the
    // confirmation and the apply step, so the dialog cannot be closed in between.
    connect(worker, &RestoreDownloadWorker::restore_downloaded, this, &AccountDialog::confirm_restore);
    connect(worker, &RestoreDownloadWorker::restore_not_found, this, [this] {
        end_operation();
        show_status(QStringLiteral("Nenhum backup foi encontrado para esta conta."), false, true);
        Q_EMIT operation_finished(QStringLiteral("restore"));
    });
    connect(worker, &RestoreDownloadWorker::restore_failed, this,
            [this] { operation_failed(QStringLiteral("restore")); });
    adopt(worker);
}

void AccountDialog::end_operation() {
    active_operation_.clear();
    set_drive_buttons_enabled(true);
}

void AccountDialog::operation_failed(const QString& operation) {
    end_operation();
    // Set after end_operation() so the retry button finds both the operation to repeat and an idle
    // dialog; start_drive_operation() would ignore the click while active_operation_ is set.
    pending_operation_ = operation;
    show_status(operation == QStringLiteral("backup")
                    ? QStringLiteral("Não foi possível concluir o backup.")
                    : QStringLiteral("Não foi possível restaurar o backup."),
                false, true);
    retry_button_->show();
    Q_EMIT operation_finished(operation);
}

void AccountDialog::confirm_restore(const QString& archive_path, const QJsonObject& manifest) {
    const QString date = backup_date_text(manifest.value(QStringLiteral("created_at")).toString());
    const QString detail =
        QStringLiteral("Os painéis e botões atuais serão substituídos pelas configurações salvas em %1.")
            .arg(date);
    // The answer may arrive after the dialog is gone, so the callback holds a guarded pointer and
    // its own copy of the path instead of `this`.
    QPointer<AccountDialog> self(this);
    services_.confirm_restore(this, detail, [self, archive_path](bool restore) {
        if (!self) {
            // With no dialog left to start the apply worker, the downloaded archive is deleted
            // here, as it is when the user declines.
            QFile::remove(archive_path);
            return;
        }
        if (!restore) {
            QFile::remove(archive_path);
            self->end_operation();
            self->show_status(QString());
            Q_EMIT self->operation_finished(QStringLiteral("restore"));
            return;
        }
        self->show_status(QStringLiteral("Restaurando backup..."), false, true);
        // The archive is left in place on this path, because the worker reads it.
        auto* worker = new RestoreApplyWorker(self->services_, archive_path, self->session_email_, self);
        self->restore_apply_worker_ = worker;
        connect(worker, &RestoreApplyWorker::restore_succeeded, self, [self] {
            self->end_operation();
            self->show_status(QStringLiteral("Backup restaurado."), true);
            Q_EMIT self->backup_restored();
            Q_EMIT self->operation_finished(QStringLiteral("restore"));
        });
        connect(worker, &RestoreApplyWorker::restore_failed, self,
                [self] { self->operation_failed(QStringLiteral("restore")); });
        self->adopt(worker);
    });
}

void AccountDialog::tell(const QString& title, const QString& message) {
    services_.tell(this, title, message);
}

// The window's close button arrives here, while Escape and the dialog's own close button call
// reject() directly, so both functions need the same guard.
void AccountDialog::closeEvent(QCloseEvent* event) {
    if (!active_operation_.isEmpty() || login_worker_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AccountDialog::reject() {
    if (!active_operation_.isEmpty() || login_worker_) return;
    QDialog::reject();
}

}  // namespace nuvero::ui
