/*
 * Runs the update check on a worker thread and drives the banner from its result through download,
 * verification and opening of the package. Worker callbacks touch only the notifier, whose queued
 * signals bring each result to a handler on the GUI thread. The two buttons carry action keys, set
 * together with their texts, and a click is dispatched on the key stored at that moment.
 * current_update_result_ supplies what to download and what to verify against, so it must be set
 * before a download starts. A non-null download_ means one is in progress, and it is cleared only
 * when the finished result arrives.
 */
#include "ui/updates/update_banner.h"

#include "shell/logging.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace nuvero::ui {

namespace {

// Keys stored in primary_action_ and secondary_action_ and compared on click. The header's initial
// values repeat the text of DOWNLOAD and LATER, so a changed key has to be changed there too.
const QString DOWNLOAD = QStringLiteral("download");
const QString RETRY = QStringLiteral("retry");
const QString OPEN_INSTALLER = QStringLiteral("open_installer");
const QString CANCEL = QStringLiteral("cancel");
const QString LATER = QStringLiteral("later");

// Fits the concrete download task to the interface the banner holds, so a replaced start_download
// can return its own kind of download.
class TaskDownload final : public RunningDownload {
public:
    explicit TaskDownload(updates::UpdateDownloadTask task) : task_(std::move(task)) {}
    void cancel() override { task_.cancel(); }

private:
    updates::UpdateDownloadTask task_;
};

// Fills just the services left empty, so a caller can replace one and keep the real others. After
// this the banner calls them without checking for an empty function.
UpdateBannerServices with_defaults(UpdateBannerServices services) {
    if (!services.check) services.check = [] { return updates::check_for_updates(); };
    if (!services.start_download) {
        services.start_download = [](const updates::UpdateCheckResult& result,
                                     std::function<void(int)> progress,
                                     std::function<void(const updates::UpdateDownloadResult&)> finished) {
            updates::UpdateDownloadTask task(result.download_url, result.latest_version.value_or(QString()),
                                             result.sha256, result.file_size, std::move(progress),
                                             std::move(finished));
            // The task is started first and then moved into the wrapper, which relies on a started
            // task staying valid and cancellable after a move.
            task.start();
            return std::unique_ptr<RunningDownload>(std::make_unique<TaskDownload>(std::move(task)));
        };
    }
    if (!services.verify) {
        services.verify = [](const QString& path, const updates::UpdateCheckResult& result) {
            return updates::verify_downloaded_update(path, result.sha256, result.file_size);
        };
    }
    if (!services.open_installer) {
        services.open_installer = [](const QString& path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
    }
    return services;
}

// The address and the hash are both required, since a package without a hash could not be checked.
// A missing file size doesn't block the download.
bool can_download(const updates::UpdateCheckResult& result) {
    return !result.download_url.trimmed().isEmpty() && !result.sha256.trimmed().isEmpty();
}

}  // namespace

QString format_release_notes(const QString& text) {
    QStringList items;
    for (const QString& raw : text.trimmed().split(u'\n')) {
        // Trimming first exposes hyphens behind indentation and drops a carriage return. Just the
        // leading run of hyphens goes: "-- Fix" becomes "• Fix", but "- - Fix" becomes "• - Fix".
        // A line of hyphens alone ends up empty and is left out.
        QString line = raw.trimmed();
        while (line.startsWith(u'-')) line.remove(0, 1);
        line = line.trimmed();
        if (!line.isEmpty()) items.append(QStringLiteral("• ") + line);
    }
    if (items.isEmpty()) return QString();
    return QStringLiteral("Novidades:\n") + items.join(u'\n');
}

UpdateBanner::UpdateBanner(UpdateBannerServices services, QWidget* parent)
    : QFrame(parent), services_(with_defaults(std::move(services))) {
    // Queued connections copy their arguments into an event, which needs both types known to the
    // meta-type system before the first signal is emitted.
    qRegisterMetaType<updates::UpdateCheckResult>();
    qRegisterMetaType<updates::UpdateDownloadResult>();
    setObjectName(QStringLiteral("UpdateBanner"));
    setAccessibleName(QStringLiteral("Atualização"));
    // An explicit hide keeps the banner hidden when its parent is shown; set_state is what makes
    // it visible.
    hide();

    notifier_ = new UpdateCheckNotifier(this);
    // The connections are queued even for a signal emitted on the GUI thread. A download that
    // finishes inside start_download is therefore handled after download_ has been assigned, not
    // before, when the reset would be lost.
    connect(notifier_, &UpdateCheckNotifier::result_ready, this, &UpdateBanner::handle_update_check_result,
            Qt::QueuedConnection);
    connect(notifier_, &UpdateCheckNotifier::download_progress, this,
            &UpdateBanner::handle_update_download_progress, Qt::QueuedConnection);
    connect(notifier_, &UpdateCheckNotifier::download_finished, this,
            &UpdateBanner::handle_update_download_finished, Qt::QueuedConnection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    row->addWidget(title_, 1);
    primary_ = new QPushButton(this);
    primary_->setObjectName(QStringLiteral("UpdatePrimaryButton"));
    primary_->setFixedHeight(32);
    secondary_ = new QPushButton(this);
    secondary_->setObjectName(QStringLiteral("UpdateSecondaryButton"));
    secondary_->setFixedHeight(32);
    row->addWidget(primary_, 0, Qt::AlignTop);
    row->addWidget(secondary_, 0, Qt::AlignTop);
    layout->addLayout(row);
    notes_ = new QLabel(this);
    notes_->setWordWrap(true);
    layout->addWidget(notes_);
    connect(primary_, &QPushButton::clicked, this, &UpdateBanner::handle_update_primary_action);
    connect(secondary_, &QPushButton::clicked, this, &UpdateBanner::handle_update_secondary_action);
    // Comes last because it styles the labels and buttons created above.
    apply_theme();
}

UpdateBanner::~UpdateBanner() {
    // A download still running when the Studio closes is abandoned; its callbacks find the notifier gone.
    if (download_) download_->cancel();
}

void UpdateBanner::apply_theme() {
    setStyleSheet(styles::update_banner());
    title_->setStyleSheet(styles::update_banner_title());
    notes_->setStyleSheet(styles::update_banner_notes());
    primary_->setStyleSheet(styles::tab_button(false));
    secondary_->setStyleSheet(styles::tab_button(false));
}

QString UpdateBanner::title_text() const {
    return title_->text();
}
QString UpdateBanner::notes_text() const {
    // isHidden() reports the label's own flag, so the notes can still be read while the banner or
    // its parent isn't on screen.
    return notes_->isHidden() ? QString() : notes_->text();
}

void UpdateBanner::start_update_check() {
    const QPointer<UpdateCheckNotifier> notifier(notifier_);
    // The worker gets copies of the check function and of the guarded notifier pointer, not the
    // banner itself, so a check that outlasts the banner doesn't reach into its members.
    QThread* thread = QThread::create([check = services_.check, notifier] {
        updates::UpdateCheckResult result;
        try {
            result = check();
        } catch (const std::exception& error) {
            result.status = updates::STATUS_ERROR;
            result.error_message = QString::fromUtf8(error.what());
        }
        // The notifier lives on the GUI thread; emitting only queues the call there.
        if (notifier) Q_EMIT notifier->result_ready(result);
    });
    // The thread has no parent and nobody keeps the pointer, so it deletes itself once finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void UpdateBanner::handle_update_check_result(const updates::UpdateCheckResult& result) {
    if (updates::is_update_dev_enabled()) {
        shell::print_line(QStringLiteral("[UPDATE_DEV] UI_RESULT_RECEIVED=%1").arg(result.status));
    }
    if (result.is_up_to_date()) return;
    // Tested before has_update(), so a result carrying an error message never shows the banner,
    // whatever its status says. The user sees nothing; the message goes to the log.
    if (result.error_message) {
        shell::print_line(QStringLiteral("[UPDATE_CHECKER] UI_IGNORED_ERROR %1").arg(*result.error_message));
        return;
    }
    if (!result.has_update()) return;
    // Stored before either branch, because the banner's download button later starts a download
    // without passing a result.
    current_update_result_ = result;
    if (result.is_mandatory_update()) {
        show_mandatory_update_dialog(result);
        return;
    }
    show_update_banner(result);
}

void UpdateBanner::set_state(const QString& title, const QString& notes) {
    title_->setText(title);
    notes_->setText(notes);
    // An empty text removes the notes row from the layout instead of leaving a blank line. The
    // buttons are untouched here, so callers set them separately with
    // configure_update_banner_actions.
    notes_->setVisible(!notes.isEmpty());
    show();
}

void UpdateBanner::show_update_banner(const updates::UpdateCheckResult& result) {
    set_state(QStringLiteral("Nova versão disponível: v%1").arg(result.latest_version.value_or(QString())),
              format_release_notes(result.release_notes));
    // Without an address or hash the new version is still announced, but the download button is
    // disabled.
    configure_update_banner_actions(QStringLiteral("Baixar atualização"), QStringLiteral("Lembrar depois"),
                                    DOWNLOAD, LATER, can_download(result), true);
    if (updates::is_update_dev_enabled())
        shell::print_line(QStringLiteral("[UPDATE_DEV] BANNER_CREATED=true"));
}

void UpdateBanner::hide_update_banner() {
    hide();
}

void UpdateBanner::configure_update_banner_actions(const QString& primary_text, const QString& secondary_text,
                                                   const QString& primary_action,
                                                   const QString& secondary_action, bool primary_enabled,
                                                   bool secondary_visible) {
    primary_action_ = primary_action;
    secondary_action_ = secondary_action;
    primary_->setText(primary_text);
    primary_->setAccessibleName(primary_text);
    primary_->setEnabled(primary_enabled);
    secondary_->setText(secondary_text);
    secondary_->setAccessibleName(secondary_text);
    secondary_->setVisible(secondary_visible);
    secondary_->setEnabled(secondary_visible);
}

void UpdateBanner::handle_update_primary_action() {
    // A retry is a fresh download of the stored result; nothing from the failed attempt is reused
    // here. An unknown key does nothing.
    if (primary_action_ == DOWNLOAD || primary_action_ == RETRY) {
        start_update_download();
    } else if (primary_action_ == OPEN_INSTALLER) {
        open_downloaded_update_installer();
    } else if (primary_action_ == CANCEL) {
        cancel_update_download();
    }
}

void UpdateBanner::handle_update_secondary_action() {
    if (secondary_action_ == CANCEL) {
        cancel_update_download();
        return;
    }
    // Any key other than CANCEL just hides the banner. The stored result, the downloaded path and
    // a running download stay as they are, and the next set_state shows the banner again.
    hide_update_banner();
}

void UpdateBanner::start_update_download(const std::optional<updates::UpdateCheckResult>& result) {
    if (result) current_update_result_ = result;
    // One download at a time: a cancelled one still counts as running until its finished result
    // has been handled.
    if (!current_update_result_ || download_) return;
    downloaded_update_path_.clear();
    set_state(QStringLiteral("Baixando atualização..."), QStringLiteral("Progresso: 0%"));
    // The CANCEL key also opens the way for progress updates, which are dropped under any other
    // primary action.
    configure_update_banner_actions(QStringLiteral("Cancelar"), QString(), CANCEL, LATER, true, false);
    const QPointer<UpdateCheckNotifier> notifier(notifier_);
    download_ = services_.start_download(
        *current_update_result_,
        [notifier](int percent) {
            if (notifier) Q_EMIT notifier->download_progress(percent);
        },
        [notifier](const updates::UpdateDownloadResult& finished) {
            if (notifier) Q_EMIT notifier->download_finished(finished);
        });
}

void UpdateBanner::cancel_update_download() {
    if (!download_) return;
    download_->cancel();
    // download_ is kept until the finished result arrives, which moves the banner on to its next
    // state. Until then the last progress text stays and the disabled button blocks a second
    // cancel.
    set_state(QStringLiteral("Cancelando download..."), notes_->text());
    configure_update_banner_actions(primary_->text(), QString(), primary_action_, LATER, false, false);
}

void UpdateBanner::handle_update_download_progress(int percent) {
    // Progress already queued can arrive late. After a cancel the disabled button rejects it, so
    // "Cancelando" isn't followed by new percentages; after the finish download_ is null. Values
    // outside the range are clamped, for example 120 to 100.
    if (!download_ || primary_action_ != CANCEL || !primary_->isEnabled()) return;
    notes_->setText(QStringLiteral("Progresso: %1%").arg(qBound(0, percent, 100)));
    notes_->show();
}

void UpdateBanner::handle_update_download_finished(const updates::UpdateDownloadResult& result) {
    // Cleared first in every outcome, because start_update_download refuses to run while it is
    // set.
    download_.reset();
    if (result.success) {
        downloaded_update_path_ = result.file_path.value_or(QString());
        set_state(QStringLiteral("Atualização pronta para instalar."), QString());
        // A success reported without a file path leaves the path empty, and the installer button
        // is then disabled.
        configure_update_banner_actions(QStringLiteral("Abrir instalador"), QStringLiteral("Fechar"),
                                        OPEN_INSTALLER, LATER, !downloaded_update_path_.isEmpty(), true);
        return;
    }
    // A failed hash check and a cancel get their own titles without notes; other failures show the
    // error message when there is one. All three end with the same retry and close buttons.
    downloaded_update_path_.clear();
    const QString code = result.error_code.value_or(QString());
    if (code == updates::ERROR_HASH_MISMATCH) {
        set_state(QStringLiteral("A atualização baixada não pôde ser validada."), QString());
    } else if (code == updates::ERROR_CANCELLED) {
        set_state(QStringLiteral("Download cancelado."), QString());
    } else {
        set_state(QStringLiteral("Não foi possível baixar a atualização."),
                  result.error_message.value_or(QString()));
    }
    configure_update_banner_actions(QStringLiteral("Tentar novamente"), QStringLiteral("Fechar"), RETRY,
                                    LATER, true, true);
}

void UpdateBanner::open_downloaded_update_installer() {
    if (downloaded_update_path_.isEmpty() || !current_update_result_) return;
    // The file sat in a folder for a while: it is opened only if it is still exactly what was verified.
    if (!services_.verify(downloaded_update_path_, *current_update_result_)) {
        shell::print_line(QStringLiteral("[UPDATE_DOWNLOAD] INSTALLER_REFUSED reason=verification_failed"));
        // Forgetting the path means the refused file can't be opened by another call. The stored
        // result is kept, so the retry button can download the package again.
        downloaded_update_path_.clear();
        set_state(QStringLiteral("A atualização baixada não pôde ser validada."), QString());
        configure_update_banner_actions(QStringLiteral("Tentar novamente"), QStringLiteral("Fechar"), RETRY,
                                        LATER, true, true);
        Q_EMIT installer_refused(QStringLiteral("verification_failed"));
        return;
    }
    // The banner and path stay as they are, so the button can open the package again, with a new
    // verification each time.
    services_.open_installer(downloaded_update_path_);
}

QDialog* UpdateBanner::show_mandatory_update_dialog(const updates::UpdateCheckResult& result) {
    auto* dialog = new QDialog(parentWidget() != nullptr ? parentWidget() : this);
    dialog->setObjectName(QStringLiteral("MandatoryUpdateDialog"));
    // The dialog deletes itself when closed, so a caller must not keep the returned pointer beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Atualização obrigatória"));
    dialog->setStyleSheet(styles::dialog());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(14);
    auto* message = new QLabel(QStringLiteral("Esta versão do Nuvero Studio está desatualizada e precisa ser "
                                              "atualizada para continuar recebendo suporte."),
                               dialog);
    message->setWordWrap(true);
    message->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(message);
    const QString notes = format_release_notes(result.release_notes);
    if (!notes.isEmpty()) {
        auto* notes_label = new QLabel(notes, dialog);
        notes_label->setObjectName(QStringLiteral("MandatoryUpdateNotes"));
        notes_label->setWordWrap(true);
        notes_label->setStyleSheet(styles::dialog_muted_text(13));
        layout->addWidget(notes_label);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* update = buttons->addButton(QStringLiteral("Atualizar"), QDialogButtonBox::AcceptRole);
    update->setObjectName(QStringLiteral("MandatoryUpdateButton"));
    update->setEnabled(can_download(result));
    QPushButton* close = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("MandatoryCloseButton"));
    layout->addWidget(buttons);
    // The result is captured by value because the click comes after this method has returned and
    // the reference may be gone. Starting the download also shows the banner, where progress
    // continues once the dialog closes.
    connect(update, &QPushButton::clicked, dialog, [this, dialog, result] {
        start_update_download(result);
        dialog->accept();
    });
    // Closing without updating starts nothing and leaves the banner as it was; the application
    // keeps running.
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once instead of waiting for an answer, so the update check's handler isn't
    // held up and the choice arrives through the button connections.
    dialog->open();
    // The title bar takes its colours at once, on the next turn and once the window manager has it.
    apply_dark_title_bar_repeatedly(dialog, 80);
    return dialog;
}

}  // namespace nuvero::ui
