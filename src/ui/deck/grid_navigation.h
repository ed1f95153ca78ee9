#pragma once
// Moving the keyboard focus through a grid of slots laid out row by row: arrows go to the neighbour
// and stop at the edges, Home and End go to the ends of the row, Ctrl+Home and Ctrl+End to the first
// and last slot. A tab row is a grid of one row.

#include <Qt>

#include <optional>

namespace nuvero::ui {

enum class GridMove { left, right, up, down, row_start, row_end, first, last };

// The move a key asks for, or none for any other key.
std::optional<GridMove> grid_move_for_key(int key, Qt::KeyboardModifiers modifiers);

// In organize mode Ctrl with an arrow carries the focused button to the neighbouring slot: the move
// it asks for, or none.
std::optional<GridMove> grid_reorder_move_for_key(int key, Qt::KeyboardModifiers modifiers);

// The slot a move from `index` lands on among `count` slots in rows of `columns`; the same slot when
// the move would leave the grid. An index outside the grid gives -1.
int grid_move_target(int index, int count, int columns, GridMove move);

}  // namespace nuvero::ui
