#include "ui/config/favicon_fetch.h"

#include "icons/favicons.h"
#include "icons/generated_assets.h"
#include "icons/site_icons.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/validation_error.h"
#include "shell/logging.h"
#include "store/buttons.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QPointer>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

using FetchKey = QPair<qint64, QString>;

// The table does not own these objects. QPointer turns null when its object is deleted, so a
// leftover entry cannot dangle, but it must be tested before use.
struct RunningFetch {
    QPointer<FaviconFetchWorker> worker;
    QPointer<FaviconApplyNotifier> notifier;
};

// Read and written on the GUI thread only (scheduling and clean-up both run there).
QHash<FetchKey, RunningFetch>& active_favicon_workers() {
    static QHash<FetchKey, RunningFetch> workers;
    return workers;
}

// The stored function starts out empty, so callers have to test it before calling it.
BuiltInSiteIconCheck& built_in_site_icon_check() {
    static BuiltInSiteIconCheck check;
    return check;
}

// Longest wait for running downloads when the application quits: one request's time bound.
constexpr unsigned long QUIT_WAIT_MS = 2500;

// Connects the quit handler once, however often a fetch is scheduled. Without an application
// object it returns before setting the flag, so a later call can still connect.
void stop_workers_on_quit() {
    static bool connected = false;
    if (connected || !QCoreApplication::instance()) return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        const auto running = active_favicon_workers().values();
        // Every worker is asked to stop before the first wait, so they can wind down side by side
        // instead of one after another.
        for (const RunningFetch& fetch : running) {
            if (fetch.worker) fetch.worker->requestInterruption();
        }
        for (const RunningFetch& fetch : running) {
            if (fetch.worker) fetch.worker->wait(QUIT_WAIT_MS);
        }
    });
}

// Finds the type by rethrowing the exception and seeing which handler takes it, so `error` must
// not be null. The bad_alloc handler has to stand before std::exception, its base class, or it
// would never be reached.
QString error_type_name(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const store::StoreError&) {
        return u"StoreError"_s;
    } catch (const model::ValidationError&) {
        return u"ValidationError"_s;
    } catch (const std::bad_alloc&) {
        return u"bad_alloc"_s;
    } catch (const std::exception&) {
        return u"exception"_s;
    } catch (...) {
        return u"unknown"_s;
    }
}

// Uses the value the open-url action builder produces, and turns any exception from it into
// nullopt. Table keys and the later comparison with the stored action therefore use the same form
// of the address.
std::optional<QString> normalized_address(const QString& address) {
    try {
        return model::build_open_url_action(address).value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

FaviconFetchWorker::FaviconFetchWorker(qint64 button_id, QString address, QObject* parent)
    : QThread(parent), button_id_(button_id), address_(std::move(address)) {}

void FaviconFetchWorker::run() {
    // download_favicon never throws; the bytes go back through the queued signal.
    const std::optional<QByteArray> data = icons::download_favicon(address_);
    // A failed download is sent as an empty byte array, which handle_fetched turns back into
    // nullopt.
    Q_EMIT fetched(button_id_, address_, data.value_or(QByteArray()));
}

FaviconApplyNotifier::FaviconApplyNotifier(std::function<void()> on_saved, QObject* parent)
    : QObject(parent), on_saved_(std::move(on_saved)) {}

void FaviconApplyNotifier::handle_fetched(qint64 button_id, const QString& address, const QByteArray& data) {
    apply_favicon_result(button_id, address, data.isEmpty() ? std::nullopt : std::optional<QByteArray>(data),
                         on_saved_);
}

void set_built_in_site_icon_check(BuiltInSiteIconCheck check) {
    built_in_site_icon_check() = std::move(check);
}

void schedule_favicon_fetch(qint64 button_id, const QString& address, std::function<void()> on_saved) {
    const std::optional<QString> normalized = normalized_address(address);
    if (!normalized) return;
    try {
        const BuiltInSiteIconCheck& check = built_in_site_icon_check();
        const bool built_in =
            check ? check(*normalized) : icons::site_icon_key_for_url(*normalized).has_value();
        if (built_in) return;  // the built-in picture serves
    } catch (...) {
        // A failing lookup only means no built-in picture is known: fetch the site's own.
    }
    const FetchKey key(button_id, *normalized);
    auto& workers = active_favicon_workers();
    if (workers.contains(key)) return;

    stop_workers_on_quit();
    auto* worker = new FaviconFetchWorker(button_id, *normalized);
    auto* notifier = new FaviconApplyNotifier(std::move(on_saved));
    workers.insert(key, {worker, notifier});
    // The notifier lives on this (GUI) thread, so the result is queued to it.
    QObject::connect(worker, &FaviconFetchWorker::fetched, notifier, &FaviconApplyNotifier::handle_fetched,
                     Qt::QueuedConnection);
    // `finished` is queued after `fetched`, so the result is handled before the clean-up.
    QObject::connect(
        worker, &QThread::finished, notifier,
        [key, worker, notifier] {
            auto& running = active_favicon_workers();
            const auto found = running.constFind(key);
            if (found != running.constEnd() && found->worker == worker) running.remove(key);
            worker->wait();
            worker->deleteLater();
            notifier->deleteLater();
        },
        Qt::QueuedConnection);
    worker->start();
}

bool apply_favicon_result(qint64 button_id, const QString& address, const std::optional<QByteArray>& data,
                          const std::function<void()>& on_saved) noexcept {
    try {
        const QList<model::Action> actions = store::get_actions_for_button(button_id);
        if (actions.isEmpty()) return false;
        const model::Action& first = actions.first();
        // The button was changed while the download ran.
        if (first.type != model::ACTION_TYPE_OPEN_URL || first.value.value_or(QString()) != address)
            return false;
        // The user's own picture is never replaced by a downloaded one.
        const auto button = store::get_button(button_id);
        if (!button) return false;
        if (button->icon && icons::is_generated_custom_button_icon(*button->icon, button_id)) return false;
        const std::optional<QString> path = icons::favicon_icon_path_from_data(data, button_id);
        if (!path) return false;
        store::update_button_icon(button_id, *path);
        if (on_saved) on_saved();
        return true;
    } catch (...) {
        shell::print_line(u"[SITE_ICON] ASYNC_FAVICON_IGNORED="_s +
                          error_type_name(std::current_exception()));
        return false;
    }
}

int active_favicon_fetch_count() {
    return static_cast<int>(active_favicon_workers().size());
}

bool is_favicon_fetch_running(qint64 button_id, const QString& address) {
    const std::optional<QString> normalized = normalized_address(address);
    return normalized && active_favicon_workers().contains(FetchKey(button_id, *normalized));
}

}  // namespace nuvero::ui
