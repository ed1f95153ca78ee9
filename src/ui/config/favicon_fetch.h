#pragma once
// The background favicon fetch: after a button was set to open a web address, the site's icon is
// downloaded on a worker thread and, if the button still opens that address when the download ends,
// stored as its icon on the GUI thread. At most one fetch runs per (button, address); the workers touch
// no widget and no store.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <optional>

namespace nuvero::ui {

// Downloads one favicon on its own thread and reports the bytes (empty when there is none).
class FaviconFetchWorker : public QThread {
    Q_OBJECT

public:
    FaviconFetchWorker(qint64 button_id, QString address, QObject* parent = nullptr);

    qint64 button_id() const { return button_id_; }
    const QString& address() const { return address_; }

Q_SIGNALS:
    void fetched(qint64 button_id, const QString& address, const QByteArray& data);

protected:
    void run() override;

private:
    const qint64 button_id_;
    const QString address_;
};

// Lives on the GUI thread and stores what a worker fetched.
class FaviconApplyNotifier : public QObject {
    Q_OBJECT

public:
    explicit FaviconApplyNotifier(std::function<void()> on_saved, QObject* parent = nullptr);

public Q_SLOTS:
    void handle_fetched(qint64 button_id, const QString& address, const QByteArray& data);

private:
    std::function<void()> on_saved_;
};

// Whether an address is served by a built-in site picture, so no download is needed. Without one set,
// the site-icon library answers.
using BuiltInSiteIconCheck = std::function<bool(const QString& address)>;
void set_built_in_site_icon_check(BuiltInSiteIconCheck check);

// GUI thread. Starts a fetch when one is needed (the address normalises as a web address, has no built-in
// picture and is not being fetched for this button already) and returns at once. `on_saved` runs on the
// GUI thread after a fetched icon was stored; it must stay valid for as long as the fetch may run.
void schedule_favicon_fetch(qint64 button_id, const QString& address, std::function<void()> on_saved);

// GUI thread. Stores fetched bytes as the button's icon when the button's first action still opens
// exactly this address and its icon is not the user's own picture; returns whether it stored one.
// Never throws: a failure is logged as "[SITE_ICON] ASYNC_FAVICON_IGNORED={error type name}".
bool apply_favicon_result(qint64 button_id, const QString& address, const std::optional<QByteArray>& data,
                          const std::function<void()>& on_saved) noexcept;

// Running fetches (all, or for one button and normalised address).
int active_favicon_fetch_count();
bool is_favicon_fetch_running(qint64 button_id, const QString& address);

}  // namespace nuvero::ui
