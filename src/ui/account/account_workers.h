/*
 * Declares the threads behind the dialog's operations. The creator connects the signals and calls
 * start(); run() then sends any stage_changed texts and closes with a single result signal. A
 * restore is split over two classes so that the user can be asked between download and apply. A
 * worker object must stay alive until its thread has finished.
 */
#pragma once
// The account dialog's workers: each runs one piece of Google or Drive work on a thread of its own and
// reports through signals, which reach the dialog queued on the GUI thread. They touch no widget.

#include "backup/google_login.h"
#include "ui/account/account_services.h"

#include <QJsonObject>
#include <QThread>

// Lets Qt copy a profile into the queued login_succeeded call. The macro has to stand outside the
// namespace, with the full type name.
Q_DECLARE_METATYPE(nuvero::backup::GoogleProfile)

namespace nuvero::ui {

class GoogleLoginWorker : public QThread {
    Q_OBJECT

public:
    GoogleLoginWorker(AccountServices services, bool include_drive, QObject* parent = nullptr);

Q_SIGNALS:
    void login_succeeded(const nuvero::backup::GoogleProfile& profile);
    void login_cancelled(const QString& message);
    void login_failed(const QString& message);

protected:
    void run() override;

private:
    AccountServices services_;
    bool include_drive_;
};

class BackupWorker : public QThread {
    Q_OBJECT

public:
    BackupWorker(AccountServices services, QString email, QObject* parent = nullptr);

Q_SIGNALS:
    void stage_changed(const QString& text);
    void backup_succeeded(const QJsonObject& metadata);
    // Carries the exception's type name, or "exception" when what was thrown is no std::exception.
    void backup_failed(const QString& error_type);

protected:
    void run() override;

private:
    AccountServices services_;
    QString email_;
};

class RestoreDownloadWorker : public QThread {
    Q_OBJECT

public:
    RestoreDownloadWorker(AccountServices services, QString email, QObject* parent = nullptr);

Q_SIGNALS:
    void stage_changed(const QString& text);
    // Passes on the file as well as its path: the worker does not delete it after this signal.
    void restore_downloaded(const QString& archive_path, const QJsonObject& manifest);
    void restore_not_found();
    void restore_failed(const QString& error_type);

protected:
    void run() override;

private:
    AccountServices services_;
    QString email_;
};

class RestoreApplyWorker : public QThread {
    Q_OBJECT

public:
    RestoreApplyWorker(AccountServices services, QString archive_path, QString email,
                       QObject* parent = nullptr);

Q_SIGNALS:
    void restore_succeeded();
    void restore_failed(const QString& error_type);

protected:
    void run() override;

private:
    AccountServices services_;
    QString archive_path_;
    QString email_;
};

}  // namespace nuvero::ui
