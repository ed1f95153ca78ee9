#pragma once
// Runs a drag that a tile or a tab started. The Studio runs it as a blocking move; tests replace it to
// deliver the drag's events themselves.

#include <QDrag>

#include <functional>

namespace nuvero::ui {

using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;

inline Qt::DropAction run_move_drag(QDrag& drag) { return drag.exec(Qt::MoveAction); }

}  // namespace nuvero::ui
