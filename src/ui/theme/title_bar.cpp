/*
 * Recolours native title bars through one shared backend kept behind a mutex. A colouring call
 * copies the backend pointer, finds the widget's window, makes sure it has a native handle and
 * passes that on with whether the theme is dark. The other entry points only decide when this
 * happens: after delays, on show events or for the visible windows after a theme change.
 */
#include "ui/theme/title_bar.h"

#include "platform/title_bar_theme.h"
#include "ui/theme/palette.h"

#include <QApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace nuvero::ui {

namespace {

QMutex installed_mutex;
std::shared_ptr<platform::TitleBarTheme> installed_theme;

std::shared_ptr<platform::TitleBarTheme> title_bar_theme() {
    // Hands out a copy of the pointer, so the lock is not held while the backend works and a
    // backend replaced meanwhile lives until the call ends.
    QMutexLocker lock(&installed_mutex);
    return installed_theme;
}

// Child of the window it watches, so it goes away with it.
class ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            apply_dark_title_bar(static_cast<QWidget*>(watched));
        }
        // The event is only observed; returning false lets the window handle it as usual.
        return false;
    }
};

}  // namespace

void install_title_bar_theme(std::shared_ptr<platform::TitleBarTheme> title_bar_theme) {
    QMutexLocker lock(&installed_mutex);
    installed_theme = std::move(title_bar_theme);
}

void apply_dark_title_bar(QWidget* widget) noexcept {
    try {
        if (widget == nullptr) return;
        const std::shared_ptr<platform::TitleBarTheme> theme = title_bar_theme();
        if (!theme) return;
        QWidget* window = widget->window();
        window->winId();  // creates the native window when there is none yet
        QWindow* handle = window->windowHandle();
        if (handle == nullptr) return;
        theme->apply(*handle, is_dark_theme(palette::current_theme()));
    } catch (...) {
        // A title bar that keeps its colour is not worth interrupting anything for.
    }
}

void apply_dark_title_bar_repeatedly(QWidget* widget, int late_delay_ms) {
    if (widget == nullptr) return;
    apply_dark_title_bar(widget);
    const QPointer<QWidget> guarded(widget);
    // A zero delay waits for the next turn of the event loop. With the widget as context, Qt drops
    // the call if the widget is destroyed first.
    QTimer::singleShot(0, widget, [guarded] { apply_dark_title_bar(guarded.data()); });
    QTimer::singleShot(late_delay_ms, widget, [guarded] { apply_dark_title_bar(guarded.data()); });
}

void apply_dark_title_bar_when_shown(QWidget* window) {
    if (window == nullptr) return;
    new ShowWatcher(window);
}

void refresh_title_bars() noexcept {
    try {
        // The cast also fails for a QCoreApplication or QGuiApplication, which have no widgets to
        // walk through.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            // Hidden windows are skipped, since colouring one would create its native window.
            if (window->isVisible()) apply_dark_title_bar(window);
        }
    } catch (...) {
    }
}

}  // namespace nuvero::ui
