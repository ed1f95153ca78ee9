#pragma once
// Bringing the main window back to the front, for the tray icon and for a second start of the Studio.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace nuvero::ui {

// Shows the window again as it was before it was minimised or hidden (maximised stays maximised), then
// raises and activates it. Nothing happens for a null window.
void bring_window_to_front(QWidget* window);

// The callback the single-instance coordinator calls on "ACTIVATE"; it does nothing once the window is
// gone.
std::function<void()> window_activator(QWidget* window);

}  // namespace nuvero::ui
