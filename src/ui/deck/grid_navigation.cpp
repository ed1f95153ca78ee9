/*
 * Turns key presses into moves and moves into slot indices by plain arithmetic, with no stored
 * state and no widgets. The two key functions split the keys by modifier: bare arrows move the
 * focus and Ctrl with an arrow reorders, so no key press gives a move from both. The move then
 * goes to grid_move_target together with the grid's present size.
 */
#include "ui/deck/grid_navigation.h"

#include <algorithm>

namespace nuvero::ui {

std::optional<GridMove> grid_move_for_key(int key, Qt::KeyboardModifiers modifiers) {
    // Keypad arrows arrive with KeypadModifier; Shift or Alt with an arrow mean something else.
    const Qt::KeyboardModifiers relevant = modifiers & ~Qt::KeypadModifier;
    // The match is for exactly Ctrl, so Ctrl+Shift+Home is turned away below just as Shift+Home
    // is.
    const bool control = relevant == Qt::ControlModifier;
    if (relevant != Qt::NoModifier && !control) return std::nullopt;
    switch (key) {
        case Qt::Key_Left:
            return control ? std::nullopt : std::optional(GridMove::left);
        case Qt::Key_Right:
            return control ? std::nullopt : std::optional(GridMove::right);
        case Qt::Key_Up:
            return control ? std::nullopt : std::optional(GridMove::up);
        case Qt::Key_Down:
            return control ? std::nullopt : std::optional(GridMove::down);
        case Qt::Key_Home:
            return control ? GridMove::first : GridMove::row_start;
        case Qt::Key_End:
            return control ? GridMove::last : GridMove::row_end;
        default:
            return std::nullopt;
    }
}

std::optional<GridMove> grid_reorder_move_for_key(int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return std::nullopt;
    switch (key) {
        case Qt::Key_Left:
            return GridMove::left;
        case Qt::Key_Right:
            return GridMove::right;
        case Qt::Key_Up:
            return GridMove::up;
        case Qt::Key_Down:
            return GridMove::down;
        default:
            return std::nullopt;
    }
}

int grid_move_target(int index, int count, int columns, GridMove move) {
    if (count <= 0 || index < 0 || index >= count) return -1;
    // Keeps the remainder below from dividing by zero; a column count of 0 or less acts as one
    // column.
    columns = std::max(columns, 1);
    const int row_start = index - index % columns;
    // The last row may be short: with 10 slots in rows of 4, index 9 gives row_start 8 and row_end
    // min(12, 10) - 1 = 9.
    const int row_end = std::min(row_start + columns, count) - 1;
    switch (move) {
        case GridMove::left:
            return index > row_start ? index - 1 : index;
        case GridMove::right:
            return index < row_end ? index + 1 : index;
        case GridMove::up:
            return index - columns >= 0 ? index - columns : index;
        case GridMove::down:
            // Needs a slot directly below: with 7 slots in rows of 3, index 5 would reach 8 and
            // stays, although slot 6 exists in the next row.
            return index + columns < count ? index + columns : index;
        case GridMove::row_start:
            return row_start;
        case GridMove::row_end:
            return row_end;
        case GridMove::first:
            return 0;
        case GridMove::last:
            return count - 1;
    }
    return index;
}

}  // namespace nuvero::ui
