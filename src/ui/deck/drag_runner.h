#pragma once
// Runs a drag that a tile or a tab started. The Studio runs it as a blocking move; tests replace it to
// deliver the drag's events themselves.

#include <QDrag>

#include <functional>

namespace nuvero::ui {

// A press on a tile or a tab becomes a drag once the pointer has moved this far (Manhattan distance).
inline constexpr int DRAG_START_DISTANCE = 10;

using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;

inline Qt::DropAction run_move_drag(QDrag& drag) {
    return drag.exec(Qt::MoveAction);
}

}  // namespace nuvero::ui
