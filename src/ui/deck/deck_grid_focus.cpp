// The deck grid from the keyboard: one tile is the grid's Tab stop (the last one focused, the first
// at the start), the arrows and Home/End move between tiles, Ctrl with an arrow carries a button to
// another slot in organize mode, and the grid and its tiles carry accessible names.

#include "ui/deck/deck_button.h"
#include "ui/deck/deck_grid.h"
#include "ui/i18n/translate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

void DeckGrid::retranslate() {
    setAccessibleName(t(u"button.grid"_s));
    for (DeckButton* tile : deck_buttons_) tile->retranslate();
}

QList<QWidget*> DeckGrid::focus_chain() const {
    QList<QWidget*> chain;
    chain.reserve(deck_buttons_.size());
    for (DeckButton* tile : deck_buttons_) chain.append(tile);
    return chain;
}

bool DeckGrid::holds_focus() const {
    // The window's focus widget is kept while a dialog is open above the window.
    const QWidget* focus = window()->focusWidget();
    if (focus == this) return true;
    return std::any_of(deck_buttons_.cbegin(), deck_buttons_.cend(),
                       [focus](const DeckButton* tile) { return tile == focus; });
}

void DeckGrid::set_focus_index(int index) {
    if (index < 0) return;
    const int last = static_cast<int>(deck_buttons_.size()) - 1;
    focus_index_ = std::clamp(index, 0, std::max(last, 0));
    update_tab_stop();
}

void DeckGrid::update_tab_stop() {
    for (qsizetype index = 0; index < deck_buttons_.size(); ++index) {
        deck_buttons_[index]->setFocusPolicy(index == focus_index_ ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void DeckGrid::move_focus(DeckButton* from, GridMove move) {
    const int index = static_cast<int>(deck_buttons_.indexOf(from));
    const int target = grid_move_target(index, static_cast<int>(deck_buttons_.size()), columns_, move);
    if (target < 0 || target == index) return;
    set_focus_index(target);
    deck_buttons_[target]->setFocus(Qt::TabFocusReason);
}

void DeckGrid::move_tile(DeckButton* tile, GridMove move) {
    if (!organize_mode_ || tile_drag_running_ || preview_original_.has_value()) return;
    const int index = static_cast<int>(deck_buttons_.indexOf(tile));
    const int target = grid_move_target(index, static_cast<int>(deck_buttons_.size()), columns_, move);
    if (target < 0 || target == index) return;
    // The same move a drop makes: the slots in between shift by one, and the focus goes along.
    current_buttons_.move(index, target);
    deck_buttons_.move(index, target);
    lay_out_tiles();
    set_focus_index(target);
    tile->setFocus(Qt::TabFocusReason);
    finish_drop_store();
}

}  // namespace nuvero::ui
