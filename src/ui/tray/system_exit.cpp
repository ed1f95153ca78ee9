#include "ui/tray/system_exit.h"

#include "shell/logging.h"
#include "shell/termination_signals.h"
#include "ui/tray/system_tray_controller.h"

#include <QCoreApplication>
#include <QEvent>

namespace nuvero::ui {

SystemExitHandler::SystemExitHandler(QCoreApplication* application, SystemTrayController* tray,
                                     std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), application_(application), tray_(tray), log_(std::move(log)) {
    if (!log_) log_ = [](const QString& line) { shell::print_line(line); };
    shell::on_termination_signals([this] {
        log_(QStringLiteral("[APP] EXIT_REQUESTED reason=signal"));
        exit_now();
    });
    if (application_ == nullptr) return;
    // The session manager's quit at log-out, the tray's "Sair" and the last window closing all arrive
    // as a quit event on the application.
    application_->installEventFilter(this);
    // Whatever ends the loop, a close during teardown must not be turned into a hide.
    connect(application_, &QCoreApplication::aboutToQuit, this, &SystemExitHandler::mark_exit_requested);
}

SystemExitHandler::~SystemExitHandler() {
    // Back to ending the loop plainly: the handler must not call into a destroyed object.
    shell::on_termination_signals();
    if (application_) application_->removeEventFilter(this);
}

void SystemExitHandler::mark_exit_requested() {
    if (tray_ && tray_->is_available()) tray_->set_exit_requested(true);
}

void SystemExitHandler::exit_now() {
    mark_exit_requested();
    QCoreApplication::exit(0);
}

bool SystemExitHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == application_.data()) {
        exit_now();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nuvero::ui
