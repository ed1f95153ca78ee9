#include "ui/config/installed_apps_dialog.h"

#include "programs/program_icons.h"
#include "shell/logging.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>

#include <mutex>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

const QString LOG_PREFIX = u"[INSTALLED_APPS_DIALOG] "_s;
constexpr int ENTRY_ROLE = Qt::UserRole;
constexpr int KEY_ROLE = Qt::UserRole + 1;

void log(const QString& line) {
    shell::print_line(LOG_PREFIX + line);
}

// Shared by every opening; the icon worker writes the icon cache, so it has a lock.
struct Caches {
    std::mutex mutex;
    std::optional<QList<programs::InstalledApp>> apps;
    QHash<QString, QString> icons;  // key → picture path; "" when extraction gave nothing
};

Caches& caches() {
    static Caches shared;
    return shared;
}

std::optional<QString> cached_icon(const QString& key) {
    Caches& shared = caches();
    const std::lock_guard lock(shared.mutex);
    const auto found = shared.icons.constFind(key);
    if (found == shared.icons.constEnd()) return std::nullopt;
    // A picture removed since (the start-up cleanup, a user) is made again.
    if (!found->isEmpty() && !QFileInfo(*found).isFile()) return std::nullopt;
    return *found;
}

void store_icon(const QString& key, const QString& path) {
    Caches& shared = caches();
    const std::lock_guard lock(shared.mutex);
    shared.icons.insert(key, path);
}

// Threads end on their own; the registry keeps each one until it has.
void start_on_thread(QObject* worker, const std::function<void()>& run, const char* finished_signal) {
    auto* thread = new QThread();
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, run);
    QObject::connect(worker, finished_signal, thread, SLOT(quit()));
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

int next_dialog_id() {
    static std::atomic_int counter{0};
    return ++counter;
}

}  // namespace

QString installed_app_icon_key(const programs::InstalledApp& app) {
    QString identity = app.app_user_model_id;
    if (identity.isEmpty()) identity = app.path;
    if (identity.isEmpty()) identity = app.display_name;
    QString readable;
    for (const QChar character : identity) readable.append(character.isLetterOrNumber() ? character : u'_');
    const QByteArray hash =
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return readable.left(60) + u'_' + QString::fromLatin1(hash);
}

void InstalledAppsWorker::run() {
    shell::print_line(u"[INSTALLED_APPS_WORKER] STARTED"_s);
    try {
        const QList<programs::InstalledApp> apps = loader_ ? loader_() : programs::list_installed_apps();
        if (!*cancelled) Q_EMIT loaded(apps);
    } catch (...) {
        if (!*cancelled) Q_EMIT failed(t(u"installed_app.load_error"_s));
    }
    shell::print_line(u"[INSTALLED_APPS_WORKER] FINISHED"_s);
    Q_EMIT finished();
}

void InstalledAppIconWorker::run() {
    shell::print_line(u"[INSTALLED_APPS_ICON] STARTED"_s);
    for (const auto& [key, source] : jobs_) {
        if (*cancelled) break;
        try {
            std::optional<QString> path = cached_icon(key);
            if (!path) {
                const std::optional<QString> extracted =
                    extractor_ ? extractor_(source, u"catalog_"_s + key)
                               : programs::extract_program_icon_for_catalog(source, u"catalog_"_s + key);
                path = extracted.value_or(QString());
                store_icon(key, *path);
            }
            if (!*cancelled && !path->isEmpty()) Q_EMIT icon_loaded(key, *path);
        } catch (...) {
            store_icon(key, QString());
        }
    }
    shell::print_line(u"[INSTALLED_APPS_ICON] FINISHED"_s);
    Q_EMIT finished();
}

InstalledAppsDialog::InstalledAppsDialog(QWidget* parent, InstalledAppsLoader app_loader,
                                         CatalogIconExtractor icon_extractor)
    : QDialog(parent),
      loader_(std::move(app_loader)),
      extractor_(std::move(icon_extractor)),
      id_(next_dialog_id()) {
    setObjectName(u"installedAppsDialog"_s);
    setModal(true);
    setWindowTitle(t(u"installed_app.title"_s));
    resize(560, 520);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(10);

    auto* title = new QLabel(t(u"installed_app.title"_s), this);
    title->setObjectName(u"installedAppsTitle"_s);
    title->setStyleSheet(styles::dialog_title(20));
    layout->addWidget(title);

    search_ = new QLineEdit(this);
    search_->setObjectName(u"installedAppsSearch"_s);
    search_->setPlaceholderText(t(u"installed_app.search"_s));
    search_->setAccessibleName(t(u"installed_app.search"_s));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    status_ = new QLabel(t(u"installed_app.loading"_s), this);
    status_->setObjectName(u"installedAppsStatus"_s);
    status_->setStyleSheet(styles::dialog_muted_text(13));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    list_ = new QListWidget(this);
    list_->setObjectName(u"installedAppsList"_s);
    list_->setAccessibleName(t(u"installed_app.title"_s));
    list_->setIconSize(QSize(32, 32));
    list_->setUniformItemSizes(true);
    layout->addWidget(list_, 1);
    status_->setBuddy(list_);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"installedAppsCancel"_s);
    cancel->setAutoDefault(false);
    select_ = new QPushButton(t(u"common.select"_s), this);
    select_->setObjectName(u"installedAppsSelect"_s);
    select_->setDefault(true);
    select_->setEnabled(false);
    row->addWidget(cancel);
    row->addWidget(select_);
    layout->addLayout(row);

    connect(search_, &QLineEdit::textChanged, this, [this] { apply_filter(); });
    // Down from the search field reaches the list, so the keyboard alone can search and pick.
    search_->installEventFilter(this);
    connect(list_, &QListWidget::currentItemChanged, this, [this] { update_select_button(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { choose(item); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(item); });
    connect(select_, &QPushButton::clicked, this, [this] { choose(list_->currentItem()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (list_->currentItem() == nullptr && list_->count() > 0) list_->setCurrentRow(0);
        choose(list_->currentItem());
    });
    log(u"CREATED id=%1"_s.arg(id_));
}

InstalledAppsDialog::~InstalledAppsDialog() {
    stop_workers();
}

void InstalledAppsDialog::reset_caches_for_tests() {
    Caches& shared = caches();
    const std::lock_guard lock(shared.mutex);
    shared.apps.reset();
    shared.icons.clear();
}

void InstalledAppsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
    search_->setFocus();
    start_loading();
}

void InstalledAppsDialog::start_loading() {
    if (apps_ || loader_cancel_) return;
    std::optional<QList<programs::InstalledApp>> cached;
    {
        Caches& shared = caches();
        const std::lock_guard lock(shared.mutex);
        cached = shared.apps;
    }
    if (cached) {
        apply_results(*cached, true);
        return;
    }
    log(u"ENUMERATION_STARTED"_s);
    status_->setText(t(u"installed_app.loading"_s));
    auto* worker = new InstalledAppsWorker(loader_);
    loader_cancel_ = worker->cancelled;
    connections_.append(
        connect(worker, &InstalledAppsWorker::loaded, this,
                [this](const QList<programs::InstalledApp>& apps) { apply_results(apps, false); }));
    connections_.append(connect(worker, &InstalledAppsWorker::failed, this,
                                [this](const QString& message) { apply_failure(message); }));
    start_on_thread(
        worker, [worker] { worker->run(); }, SIGNAL(finished()));
}

void InstalledAppsDialog::apply_results(const QList<programs::InstalledApp>& apps, bool from_cache) {
    if (closed_) {
        log(u"RESULTS_SKIPPED dialog_closed=true"_s);
        return;
    }
    log(u"RESULTS_RECEIVED count=%1"_s.arg(apps.size()));
    apps_ = apps;
    if (!from_cache) {
        Caches& shared = caches();
        const std::lock_guard lock(shared.mutex);
        shared.apps = apps;
    }
    status_->setText(apps.isEmpty()
                         ? t(u"installed_app.none"_s)
                         : t(u"installed_app.found"_s).replace(u"{count}"_s, QString::number(apps.size())));
    apply_filter();
    start_icon_loading();
}

void InstalledAppsDialog::apply_failure(const QString& message) {
    if (closed_) return;
    status_->setText(message);
    apply_filter();
}

void InstalledAppsDialog::apply_filter() {
    const QString wanted = search_->text().toCaseFolded();
    list_->clear();
    if (apps_) {
        for (const programs::InstalledApp& app : *apps_) {
            if (!wanted.isEmpty() && !app.display_name.toCaseFolded().contains(wanted)) continue;
            const QString key = installed_app_icon_key(app);
            auto* item = new QListWidgetItem(app.display_name, list_);
            item->setData(ENTRY_ROLE, QVariant::fromValue(static_cast<int>(&app - apps_->constData())));
            item->setData(KEY_ROLE, key);
            item->setData(Qt::AccessibleTextRole, app.display_name);
            if (const auto path = cached_icon(key); path && !path->isEmpty()) item->setIcon(QIcon(*path));
        }
    }
    if (list_->count() > 0 && !wanted.isEmpty()) list_->setCurrentRow(0);
    update_select_button();
    if (!apps_ || apps_->isEmpty()) return;
    if (list_->count() == 0)
        status_->setText(t(u"installed_app.no_match"_s));
    else
        status_->setText(t(u"installed_app.shown"_s).replace(u"{count}"_s, QString::number(list_->count())));
}

void InstalledAppsDialog::start_icon_loading() {
    if (icon_cancel_ || !apps_ || apps_->isEmpty()) return;
    QList<std::pair<QString, QVariant>> jobs;
    QSet<QString> queued;
    for (const programs::InstalledApp& app : *apps_) {
        const QString key = installed_app_icon_key(app);
        if (queued.contains(key) || cached_icon(key) || !app.icon_source.isValid()) continue;
        queued.insert(key);
        jobs.append({key, app.icon_source});
    }
    if (jobs.isEmpty()) return;
    auto* worker = new InstalledAppIconWorker(jobs, extractor_);
    icon_cancel_ = worker->cancelled;
    connections_.append(connect(worker, &InstalledAppIconWorker::icon_loaded, this,
                                [this](const QString& key, const QString& path) { apply_icon(key, path); }));
    start_on_thread(
        worker, [worker] { worker->run(); }, SIGNAL(finished()));
}

void InstalledAppsDialog::apply_icon(const QString& key, const QString& path) {
    if (closed_) {
        log(u"ICON_APPLY_SKIPPED dialog_closed=true"_s);
        return;
    }
    store_icon(key, path);
    log(u"ICON_APPLY_REQUESTED"_s);
    const QIcon icon(path);
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(KEY_ROLE).toString() == key) item->setIcon(icon);
    }
}

void InstalledAppsDialog::choose(QListWidgetItem* item) {
    if (item == nullptr || !apps_) return;
    const int index = item->data(ENTRY_ROLE).toInt();
    if (index < 0 || index >= apps_->size()) return;
    selected_app_ = apps_->at(index);
    log(u"APP_SELECTED"_s);
    log(u"ACCEPTED"_s);
    accept();
}

void InstalledAppsDialog::update_select_button() {
    select_->setEnabled(list_->currentItem() != nullptr);
}

void InstalledAppsDialog::stop_workers() {
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    if (loader_cancel_) *loader_cancel_ = true;
    if (icon_cancel_) *icon_cancel_ = true;
}

bool InstalledAppsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && list_->count() > 0) {
            if (list_->currentItem() == nullptr) list_->setCurrentRow(0);
            list_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstalledAppsDialog::done(int result) {
    if (!closed_) {
        closed_ = true;
        if (result != QDialog::Accepted) log(u"CLOSED"_s);
        stop_workers();
    }
    QDialog::done(result);
}

}  // namespace nuvero::ui
