/*
 * Brings a window back in its earlier state and to the front, directly or through a callback that
 * may outlive it.
 */
#include "ui/tray/window_activation.h"

namespace nuvero::ui {

void bring_window_to_front(QWidget* window) {
    if (window == nullptr) return;
    const Qt::WindowStates state = window->windowState();
    // Tested before maximised, because a window can carry both flags and full screen should win.
    if (state & Qt::WindowFullScreen) {
        window->showFullScreen();
    } else if (state & Qt::WindowMaximized) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

std::function<void()> window_activator(QWidget* window) {
    return [guarded = QPointer<QWidget>(window)] { bring_window_to_front(guarded.data()); };
}

}  // namespace nuvero::ui
