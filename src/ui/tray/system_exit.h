#pragma once
// Ends the Studio when the system, not the user, asks for it: a termination signal (`kill`, a session
// that ends its programs) or the session manager's quit at log-out. The tray's exit is marked as requested
// first, so no close is turned into a hide any more, and then the event loop ends directly: a plain quit
// first asks every window to close and is dropped when one stays open (the window the tray hides, or a
// tooltip shown at that moment).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QCoreApplication;

namespace nuvero::ui {

class SystemTrayController;

class SystemExitHandler : public QObject {
    Q_OBJECT

public:
    // Takes over the termination signals and the application's quit requests until destroyed. `tray` may
    // be null (no notification area). `log` defaults to the Studio's standard output.
    SystemExitHandler(QCoreApplication* application, SystemTrayController* tray,
                      std::function<void(const QString&)> log = {}, QObject* parent = nullptr);
    ~SystemExitHandler() override;
    SystemExitHandler(const SystemExitHandler&) = delete;
    SystemExitHandler& operator=(const SystemExitHandler&) = delete;

    // Marks the tray's exit as requested and ends the event loop with exit code 0.
    void exit_now();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark_exit_requested();

    QPointer<QCoreApplication> application_;
    QPointer<SystemTrayController> tray_;
    std::function<void(const QString&)> log_;
};

}  // namespace nuvero::ui
