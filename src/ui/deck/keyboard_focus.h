#pragma once
// Keyboard handling shared by the deck tiles and the panel tabs: which keys open a control's menu,
// and a focus ring drawn over the control while the keyboard (not the mouse) put the focus there.

#include <Qt>

class QKeyEvent;
class QWidget;

namespace nuvero::ui {

// The menu key, or Shift+F10.
bool is_menu_key(const QKeyEvent& event);
// Enter or Return, on the main keyboard or the keypad, without other modifiers.
bool is_enter_key(const QKeyEvent& event);

// Remembers how the focus arrived: a mouse click shows no ring, the keyboard (or a program moving
// the focus for it) does. Returning from a popup or another window keeps what it was.
class FocusRingState {
public:
    void focus_in(Qt::FocusReason reason);
    bool shows_ring(const QWidget& widget) const;

private:
    bool from_keyboard_ = false;
};

// Draws a 2 px accent ring just inside the widget's rectangle.
void paint_focus_ring(QWidget& widget, int radius);

}  // namespace nuvero::ui
