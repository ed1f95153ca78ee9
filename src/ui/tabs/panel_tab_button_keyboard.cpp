// A panel tab from the keyboard: Enter and Space select it, the menu key or Shift+F10 opens its menu,
// the arrows move to the neighbouring tab, and a ring shows where the keyboard is.

#include "ui/tabs/panel_tab_button.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace nuvero::ui {

namespace {

constexpr int TAB_FOCUS_RING_RADIUS = 9;

}  // namespace

void PanelTabButton::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PanelTabButton::open_menu() {
    Q_EMIT context_menu_requested(panel_id_, mapToGlobal(rect().center()));
}

bool PanelTabButton::event(QEvent* event) {
    // The X11 platform sends a keyboard context menu event just before the menu key itself, which
    // opens the menu: taking it here keeps the menu from opening twice.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

void PanelTabButton::keyPressEvent(QKeyEvent* event) {
    if (is_menu_key(*event)) {
        event->accept();
        if (!event->isAutoRepeat()) open_menu();
        return;
    }
    if (is_enter_key(*event)) {
        // A push button outside a dialog ignores Enter; a tab takes it like Space.
        event->accept();
        if (!event->isAutoRepeat()) click();
        return;
    }
    if (const std::optional<GridMove> move = grid_move_for_key(event->key(), event->modifiers())) {
        event->accept();
        Q_EMIT focus_move_requested(panel_id_, *move);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PanelTabButton::focusInEvent(QFocusEvent* event) {
    focus_ring_.focus_in(event->reason());
    QPushButton::focusInEvent(event);
}

void PanelTabButton::paintEvent(QPaintEvent*) {
    // As QPushButton paints itself, without the style's own focus frame: the ring below replaces it,
    // and a click shows none.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.end();
    if (focus_ring_.shows_ring(*this)) paint_focus_ring(*this, TAB_FOCUS_RING_RADIUS);
}

}  // namespace nuvero::ui
