/*
 * Turns a close or minimise of the main window into a hide, and brings the window back from the
 * notification-area icon or its menu. The constructor settles once whether a notification area
 * exists; without one it installs no event filter and creates no icon. Otherwise window events
 * enter through eventFilter and end in hide_window, while icon clicks pass a debounce before
 * restore_window. Once exit_requested_ is set, closes go through and minimising no longer hides.
 */
#include "ui/tray/system_tray_controller.h"

#include "shell/logging.h"
#include "ui/tray/transient_panels.h"
#include "ui/tray/tray_texts.h"
#include "ui/tray/window_activation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace nuvero::ui {

namespace {

// A notification-area entry without a picture is invisible, and its menu is the only way to quit: when
// the application icon could not be loaded, use the installed theme icon, else a plain drawn square.
QIcon usable_icon(const QIcon& icon) {
    if (!icon.isNull()) return icon;
    QIcon themed = QIcon::fromTheme(QStringLiteral("nuvero-studio"));
    if (!themed.isNull()) return themed;
    QPixmap square(32, 32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4f, 0x46, 0xe5));
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
    painter.end();
    return QIcon(square);
}

// The timer sits behind a shared_ptr because std::function copies its callable, and the copies
// must count from the same start.
std::function<qint64()> monotonic_clock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

}  // namespace

SystemTrayController::SystemTrayController(QApplication* application, QWidget* window, const QIcon& icon,
                                           SystemTrayOptions options, QObject* parent)
    : QObject(parent), window_(window), options_(std::move(options)) {
    if (!options_.clock_ms) options_.clock_ms = monotonic_clock();
    if (!options_.quit_application) {
        options_.quit_application = [application] {
            if (application != nullptr) {
                application->quit();
            } else {
                QCoreApplication::quit();
            }
        };
    }
    // The log default has to be in place before the availability line below, which already calls
    // it.
    if (!options_.log) options_.log = [](const QString& line) { shell::print_line(line); };

    available_ = options_.available.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    log(QStringLiteral("[SYSTEM_TRAY] AVAILABLE=%1")
            .arg(available_ ? QStringLiteral("true") : QStringLiteral("false")));
    if (!available_ || window == nullptr) return;

    // A hidden window doesn't count as open, so closing a dialog while the main window is hidden
    // would otherwise end the application.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    window->installEventFilter(this);

    const TrayTexts texts = tray_texts();
    tray_icon_ = new QSystemTrayIcon(usable_icon(icon), window);
    tray_icon_->setToolTip(texts.tooltip);
    menu_ = std::make_unique<QMenu>();
    open_action_ = menu_->addAction(texts.open);
    menu_->addSeparator();
    quit_action_ = menu_->addAction(texts.quit);
    menu_->setDefaultAction(open_action_);
    connect(open_action_, &QAction::triggered, this, [this] { restore_window(QStringLiteral("tray")); });
    connect(quit_action_, &QAction::triggered, this, &SystemTrayController::request_exit);
    tray_icon_->setContextMenu(menu_.get());
    connect(tray_icon_, &QSystemTrayIcon::activated, this, &SystemTrayController::handle_tray_activation);
    tray_icon_->show();
    log(QStringLiteral("[SYSTEM_TRAY] ICON_VISIBLE=true"));
}

SystemTrayController::~SystemTrayController() {
    if (window_) window_->removeEventFilter(this);
    // The icon belongs to the window but points at our menu: it must not outlive the menu.
    delete tray_icon_.data();
}

void SystemTrayController::log(const QString& line) const {
    options_.log(line);
}

void SystemTrayController::close_transient_panels() {
    // A cross-cast at run time: a window that doesn't implement the interface, or one already
    // destroyed, gives null and is skipped.
    if (auto* host = dynamic_cast<TransientPanelHost*>(window_.data()))
        host->close_transient_panels_for_window_hide();
}

bool SystemTrayController::startup_hide() {
    if (!available_) return false;
    if (window_) window_->hide();
    log(QStringLiteral("[SYSTEM_TRAY] STARTUP_HIDDEN"));
    return true;
}

void SystemTrayController::restore_window(const QString& source) {
    bring_window_to_front(window_.data());
    log(QStringLiteral("[SYSTEM_TRAY] WINDOW_RESTORED source=%1").arg(source));
}

void SystemTrayController::hide_window(const QString& reason) {
    if (!available_ || !window_) return;
    close_transient_panels();
    window_->hide();
    log(QStringLiteral("[SYSTEM_TRAY] WINDOW_HIDDEN reason=%1").arg(reason));
}

void SystemTrayController::request_exit() {
    if (exit_requested_) return;
    // The flag goes up before close(), since eventFilter would otherwise turn that close into a
    // hide. It also makes repeated calls return early.
    exit_requested_ = true;
    log(QStringLiteral("[SYSTEM_TRAY] EXIT_REQUESTED"));
    if (tray_icon_) tray_icon_->hide();
    close_transient_panels();
    if (window_) window_->close();
    // Closing the window doesn't end the event loop, because the constructor switched off quitting
    // on the last closed window.
    options_.quit_application();
}

void SystemTrayController::handle_tray_activation(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
    const qint64 now = options_.clock_ms();
    // After a restore at 1000 ms, a click at 1200 is dropped (200 < 250) and one at 1250 passes.
    // Dropped clicks don't move the stored time, so steady clicking can't hold off restores.
    if (last_icon_restore_ms_ && now - *last_icon_restore_ms_ < TRAY_RESTORE_DEBOUNCE_MS) return;
    last_icon_restore_ms_ = now;
    restore_window(QStringLiteral("tray"));
}

void SystemTrayController::hide_if_still_minimised() {
    // The event loop has turned since eventFilter looked, so the window may have been restored or
    // destroyed, or an exit requested, in the meantime.
    if (window_ && !exit_requested_ && window_->isMinimized()) hide_window(QStringLiteral("minimize"));
}

bool SystemTrayController::eventFilter(QObject* watched, QEvent* event) {
    if (!available_ || watched != window_.data()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close) {
        if (exit_requested_) return false;
        // Ignoring the event keeps the window from closing; returning true keeps its own close
        // handler from running.
        event->ignore();
        hide_window(QStringLiteral("close"));
        return true;
    }
    if (event->type() == QEvent::WindowStateChange && !exit_requested_ && window_->isMinimized()) {
        // The window system is still finishing the minimise; hide on the next turn of the event loop.
        QTimer::singleShot(0, this, &SystemTrayController::hide_if_still_minimised);
    }
    return false;
}

}  // namespace nuvero::ui
