#pragma once
// What the tray exit test does on its private X server as a user would: point at the notification-area
// icon, and look whether a tooltip is on screen.

#include <QString>

namespace nuvero::testing {

// Moves the pointer to (x, y) on the screen through XTEST. False when the display is unusable.
bool move_pointer(const QString& display, int x, int y);
// Whether a tooltip window (_NET_WM_WINDOW_TYPE_TOOLTIP) is mapped on the screen.
bool tooltip_shown(const QString& display);

}  // namespace nuvero::testing
