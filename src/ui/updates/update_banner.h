#pragma once
// The update banner under the connection status and the mandatory update dialog. Once per start the
// check runs in the background; a newer optional release shows the banner, which downloads the package
// with progress, lets the user cancel or retry, and opens the verified package with the desktop's
// handler. A mandatory release asks first in a dialog. Texts are fixed Portuguese in both languages.

#include "updates/update_check.h"
#include "updates/update_download.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QDialog;

namespace nuvero::ui {

// Carries the background threads' results to the GUI thread; nothing else touches the banner.
class UpdateCheckNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void result_ready(const nuvero::updates::UpdateCheckResult& result);
    void download_progress(int percent);
    void download_finished(const nuvero::updates::UpdateDownloadResult& result);
};

// A running download the banner can cancel.
class RunningDownload {
public:
    virtual ~RunningDownload() = default;
    virtual void cancel() = 0;
};

struct UpdateBannerServices {
    // Runs on a background thread (default: updates::check_for_updates).
    std::function<updates::UpdateCheckResult()> check;
    // Starts a download whose callbacks may run on any thread (default: updates::UpdateDownloadTask).
    std::function<std::unique_ptr<RunningDownload>(
        const updates::UpdateCheckResult& result, std::function<void(int)> progress,
        std::function<void(const updates::UpdateDownloadResult&)> finished)>
        start_download;
    // Checked again right before the package is opened (default: updates::verify_downloaded_update).
    std::function<bool(const QString& path, const updates::UpdateCheckResult& result)> verify;
    // Opens the package with the desktop's handler (default: QDesktopServices).
    std::function<void(const QString& path)> open_installer;
};

class UpdateBanner : public QFrame {
    Q_OBJECT

public:
    explicit UpdateBanner(UpdateBannerServices services = {}, QWidget* parent = nullptr);
    ~UpdateBanner() override;

    void start_update_check();
    void handle_update_check_result(const updates::UpdateCheckResult& result);
    void show_update_banner(const updates::UpdateCheckResult& result);
    void hide_update_banner();
    void configure_update_banner_actions(const QString& primary_text, const QString& secondary_text,
                                         const QString& primary_action, const QString& secondary_action,
                                         bool primary_enabled = true, bool secondary_visible = true);
    void handle_update_primary_action();
    void handle_update_secondary_action();
    void start_update_download(const std::optional<updates::UpdateCheckResult>& result = std::nullopt);
    void cancel_update_download();
    void handle_update_download_progress(int percent);
    void handle_update_download_finished(const updates::UpdateDownloadResult& result);
    QDialog* show_mandatory_update_dialog(const updates::UpdateCheckResult& result);
    void open_downloaded_update_installer();
    void apply_theme();

    QString title_text() const;
    QString notes_text() const;
    QPushButton* primary_button() const { return primary_; }
    QPushButton* secondary_button() const { return secondary_; }
    const QString& primary_action() const { return primary_action_; }
    const QString& secondary_action() const { return secondary_action_; }
    bool download_running() const { return download_ != nullptr; }
    const QString& downloaded_update_path() const { return downloaded_update_path_; }

Q_SIGNALS:
    // The package could not be opened (gone, changed since the download, or no handler).
    void installer_refused(const QString& reason);

private:
    void set_state(const QString& title, const QString& notes);

    UpdateBannerServices services_;
    UpdateCheckNotifier* notifier_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* notes_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* secondary_ = nullptr;
    std::optional<updates::UpdateCheckResult> current_update_result_;
    std::unique_ptr<RunningDownload> download_;
    QString downloaded_update_path_;
    QString primary_action_ = QStringLiteral("download");
    QString secondary_action_ = QStringLiteral("later");
};

// "Novidades:" and one "• " line per non-blank line, leading hyphens removed; empty when nothing is left.
QString format_release_notes(const QString& text);

}  // namespace nuvero::ui

Q_DECLARE_METATYPE(nuvero::updates::UpdateCheckResult)
Q_DECLARE_METATYPE(nuvero::updates::UpdateDownloadResult)
