#pragma once
// The account dialog: sign in with Google and out, back the configuration up to Drive and restore it.
// Every piece of work runs on a worker thread; while one runs the dialog shows one status line and
// refuses a second operation, and it cannot be closed in the middle of a Drive operation.

#include "backup/google_login.h"
#include "ui/account/account_services.h"

#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvero::ui {

class GoogleLoginWorker;
class BackupWorker;
class RestoreDownloadWorker;
class RestoreApplyWorker;

class AccountDialog : public QDialog {
    Q_OBJECT

public:
    explicit AccountDialog(AccountServices services = {}, QWidget* parent = nullptr);
    ~AccountDialog() override;

    void start_google_login(bool include_drive = false);
    // The backup or restore button, or the retry button: "backup" or "restore".
    void start_drive_operation(const QString& operation);

    // For tests and the screen's keyboard checks.
    QString status_text() const;
    bool is_busy() const { return !active_operation_.isEmpty() || login_worker_; }
    QString active_operation() const { return active_operation_; }
    QString pending_operation() const { return pending_operation_; }

Q_SIGNALS:
    void account_changed();
    void backup_restored();
    // Every finished piece of work, for the screen's status and tests.
    void operation_finished(const QString& operation);

public:
    // Refused while an operation runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild_content();
    void show_status(const QString& message, bool success = false, bool muted = false);
    void on_login_succeeded(const backup::GoogleProfile& profile);
    void on_login_failed(const QString& message);
    void on_login_cancelled();
    void sign_out();
    void run_drive_operation(const QString& operation);
    void end_operation();
    void operation_failed(const QString& operation);
    void confirm_restore(const QString& archive_path, const QJsonObject& manifest);
    void set_drive_buttons_enabled(bool enabled);
    void tell(const QString& title, const QString& message);
    template <typename Worker>
    void adopt(Worker* worker);

    AccountServices services_;
    QPointer<QThread> login_worker_;
    QPointer<QThread> backup_worker_;
    QPointer<QThread> restore_download_worker_;
    QPointer<QThread> restore_apply_worker_;
    QString active_operation_;
    QString pending_operation_;
    QString session_email_;

    QVBoxLayout* content_ = nullptr;
    QWidget* content_widget_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* retry_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
    QPointer<QPushButton> backup_button_;
    QPointer<QPushButton> restore_button_;
};

// The text of a failed sign-in, with what to do about the client file in the two cases that need it.
QString login_failure_text(const QString& message);

}  // namespace nuvero::ui
