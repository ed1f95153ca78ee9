#pragma once
// The notification-area icon. When the desktop offers a notification area, closing or minimising the main
// window hides it instead of ending or minimising the Studio, a click on the icon brings it back, and the
// icon's menu is the only way to quit. Without a notification area the window behaves like any other.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QApplication;
class QMenu;
class QWidget;

namespace nuvero::ui {

// Two activations from the icon closer than this restore the window once (a double click also delivers
// a single click first).
inline constexpr qint64 TRAY_RESTORE_DEBOUNCE_MS = 250;

// What tests replace; every member left empty takes the real thing.
struct SystemTrayOptions {
    std::optional<bool> available;            // QSystemTrayIcon::isSystemTrayAvailable()
    std::function<qint64()> clock_ms;         // a monotonic clock in milliseconds
    std::function<void()> quit_application;   // QCoreApplication::quit
    std::function<void(const QString&)> log;  // the Studio's standard output
};

class SystemTrayController : public QObject {
    Q_OBJECT

public:
    SystemTrayController(QApplication* application, QWidget* window, const QIcon& icon,
                         SystemTrayOptions options = {}, QObject* parent = nullptr);
    ~SystemTrayController() override;

    bool is_available() const { return available_; }
    bool exit_requested() const { return exit_requested_; }
    // Set after the event loop has ended, so a close during teardown is no longer turned into a hide.
    void set_exit_requested(bool requested) { exit_requested_ = requested; }

    // Hides the window of a start at log-on; false without a notification area (the window is then
    // shown minimised by the caller).
    bool startup_hide();

    // Null without a notification area.
    QSystemTrayIcon* tray_icon() const { return tray_icon_; }
    QMenu* menu() const { return menu_.get(); }
    QAction* open_action() const { return open_action_; }
    QAction* quit_action() const { return quit_action_; }

public Q_SLOTS:
    void restore_window(const QString& source);
    void hide_window(const QString& reason);
    void request_exit();
    void handle_tray_activation(QSystemTrayIcon::ActivationReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hide_if_still_minimised();
    void close_transient_panels();
    void log(const QString& line) const;

    QPointer<QWidget> window_;
    SystemTrayOptions options_;
    bool available_ = false;
    bool exit_requested_ = false;
    std::optional<qint64> last_icon_restore_ms_;  // none until the icon has restored the window once
    QPointer<QSystemTrayIcon> tray_icon_;
    std::unique_ptr<QMenu> menu_;
    QAction* open_action_ = nullptr;
    QAction* quit_action_ = nullptr;
};

}  // namespace nuvero::ui
