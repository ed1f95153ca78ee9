/*
 * Classifies key events and keeps one flag that decides whether a control shows a focus ring.
 * focus_in sets the flag from the focus reason, shows_ring combines it with the widget's present
 * focus, and paint_focus_ring draws without asking either.
 */
#include "ui/deck/keyboard_focus.h"

#include "ui/theme/palette.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace nuvero::ui {

bool is_menu_key(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // The menu key counts whatever modifiers are held, while F10 needs exactly Shift.
    if (event.key() == Qt::Key_Menu) return true;
    return event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
}

bool is_enter_key(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

void FocusRingState::focus_in(Qt::FocusReason reason) {
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    from_keyboard_ = reason != Qt::MouseFocusReason;
}

bool FocusRingState::shows_ring(const QWidget& widget) const {
    return from_keyboard_ && widget.hasFocus();
}

void paint_focus_ring(QWidget& widget, int radius) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::current().accent, 2));
    // A 2 px pen reaches 1 px to each side of its path, so the 1.5 inset keeps the stroke between
    // 0.5 and 2.5 px from the edge, unclipped.
    const QRectF ring = QRectF(widget.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.drawRoundedRect(ring, radius, radius);
}

}  // namespace nuvero::ui
