// The deck tile from the keyboard and for screen readers: its accessible name, Enter and Space to
// press it, the menu key or Shift+F10 for its menu, arrows to move to another slot, and the focus
// ring that shows where the keyboard is.

#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/i18n/translate.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

void DeckButton::set_slot_number(int number) {
    if (slot_number_ == number) return;
    slot_number_ = number;
    retranslate();
}

QString DeckButton::accessible_title() const {
    if (!is_empty_) return title_;
    return u"%1 %2"_s.arg(t(u"button.empty"_s)).arg(slot_number_);
}

void DeckButton::retranslate() {
    setAccessibleName(accessible_title());
    if (organize_mode_) update_accessible_description();
}

void DeckButton::update_accessible_description() {
    setAccessibleDescription(organize_mode_ ? t(u"button.organize_hint"_s) : QString());
}

void DeckButton::press() {
    if (organize_mode_) return;
    // Looks like a click: pressed until the tile is next styled.
    set_look(DeckTileLook::pressed);
    Q_EMIT left_clicked(button_);
}

void DeckButton::open_menu() {
    if (organize_mode_) return;
    Q_EMIT right_clicked(button_, mapToGlobal(rect().center()));
}

void DeckButton::keyPressEvent(QKeyEvent* event) {
    if (is_menu_key(*event)) {
        event->accept();
        if (!event->isAutoRepeat()) open_menu();
        return;
    }
    if (is_enter_key(*event)) {
        event->accept();
        if (!event->isAutoRepeat()) press();
        return;
    }
    if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Like a push button: down on press, the click on release.
        event->accept();
        if (!event->isAutoRepeat() && !organize_mode_) {
            space_down_ = true;
            set_look(DeckTileLook::pressed);
        }
        return;
    }
    if (const std::optional<GridMove> move = grid_reorder_move_for_key(event->key(), event->modifiers());
        move.has_value() && organize_mode_) {
        event->accept();
        Q_EMIT reorder_requested(*move);
        return;
    }
    if (const std::optional<GridMove> move = grid_move_for_key(event->key(), event->modifiers())) {
        event->accept();
        Q_EMIT focus_move_requested(*move);
        return;
    }
    QFrame::keyPressEvent(event);
}

void DeckButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && space_down_) {
        event->accept();
        space_down_ = false;
        press();
        return;
    }
    QFrame::keyReleaseEvent(event);
}

void DeckButton::focusInEvent(QFocusEvent* event) {
    focus_ring_.focus_in(event->reason());
    QFrame::focusInEvent(event);
    update();
    Q_EMIT focused();
}

void DeckButton::focusOutEvent(QFocusEvent* event) {
    if (space_down_) {
        // The press was abandoned.
        space_down_ = false;
        apply_theme();
    }
    QFrame::focusOutEvent(event);
    update();
}

void DeckButton::contextMenuEvent(QContextMenuEvent* event) {
    // The X11 platform sends this for the menu key just before the key itself, which opens the menu:
    // taking it here keeps the menu from opening twice. A mouse opens the menu on release.
    event->accept();
}

void DeckButton::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (focus_ring_.shows_ring(*this)) paint_focus_ring(*this, DECK_BUTTON_RADIUS);
}

}  // namespace nuvero::ui
