#pragma once
// The searchable list of installed applications. The catalogue and the icons load on worker threads
// while the dialog stays usable; both stay in memory for the rest of the run, so a later opening shows
// the list and its icons at once.

#include "programs/installed_apps.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace nuvero::ui {

using InstalledAppsLoader = std::function<QList<programs::InstalledApp>()>;
using CatalogIconExtractor =
    std::function<std::optional<QString>(const QVariant& icon_source, const QString& button_id)>;

// The key an app's picture is kept under: its identifier, path or name with every character that is no
// letter or digit turned into "_", cut to 60 characters, then "_" and a hash of the whole identity, so two
// apps whose names read alike never share a picture.
QString installed_app_icon_key(const programs::InstalledApp& app);

// Loads the catalogue on its own thread.
class InstalledAppsWorker : public QObject {
    Q_OBJECT
public:
    explicit InstalledAppsWorker(InstalledAppsLoader loader) : loader_(std::move(loader)) {}
    void run();
    // Shared with the dialog: set when it closes, read here; outlives whichever of the two goes first.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
Q_SIGNALS:
    void loaded(const QList<nuvero::programs::InstalledApp>& apps);
    void failed(const QString& message);
    void finished();

private:
    InstalledAppsLoader loader_;
};

// Extracts the pictures of a list of (icon key, icon source) jobs on its own thread.
class InstalledAppIconWorker : public QObject {
    Q_OBJECT
public:
    InstalledAppIconWorker(QList<std::pair<QString, QVariant>> jobs, CatalogIconExtractor extractor)
        : jobs_(std::move(jobs)), extractor_(std::move(extractor)) {}
    void run();
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
Q_SIGNALS:
    void icon_loaded(const QString& key, const QString& path);
    void finished();

private:
    QList<std::pair<QString, QVariant>> jobs_;
    CatalogIconExtractor extractor_;
};

class InstalledAppsDialog : public QDialog {
    Q_OBJECT
public:
    // `app_loader` replaces the process-wide catalogue and `icon_extractor` the catalogue's picture
    // extraction (tests).
    explicit InstalledAppsDialog(QWidget* parent = nullptr, InstalledAppsLoader app_loader = {},
                                 CatalogIconExtractor icon_extractor = {});
    ~InstalledAppsDialog() override;

    std::optional<programs::InstalledApp> selected_app() const { return selected_app_; }

    // The process-wide caches (tests start from empty ones).
    static void reset_caches_for_tests();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start_loading();
    void apply_results(const QList<programs::InstalledApp>& apps, bool from_cache);
    void apply_failure(const QString& message);
    void apply_filter();
    void start_icon_loading();
    void apply_icon(const QString& key, const QString& path);
    void choose(QListWidgetItem* item);
    void update_select_button();
    void stop_workers();

    InstalledAppsLoader loader_;
    CatalogIconExtractor extractor_;
    QLineEdit* search_ = nullptr;
    QLabel* status_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* select_ = nullptr;
    std::optional<QList<programs::InstalledApp>> apps_;
    std::optional<programs::InstalledApp> selected_app_;
    // The running workers: their cancel flags and their connections to this dialog.
    std::shared_ptr<std::atomic_bool> loader_cancel_;
    std::shared_ptr<std::atomic_bool> icon_cancel_;
    QList<QMetaObject::Connection> connections_;
    bool closed_ = false;
    int id_ = 0;
};

}  // namespace nuvero::ui
