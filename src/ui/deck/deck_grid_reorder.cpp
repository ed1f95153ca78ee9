// Reordering the deck by dragging a tile onto another slot in organize mode: a live preview while the
// drag moves, the order from before the drag back when it leaves, and the new order stored on a drop.

#include "ui/deck/button_order.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/deck_grid.h"
#include "ui/deck/drag_id_payload.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

// Outside organize mode even a tile's own payload is refused, so the drag handlers below hand the
// event on to QWidget.
bool DeckGrid::is_tile_drag(const QMimeData* mime_data) const {
    return organize_mode_ && mime_data != nullptr && mime_data->hasFormat(BUTTON_ID_MIME_TYPE);
}

// The position has to be in the coordinates of the tiles' parent, because geometry() is. The
// spacing between tiles belongs to no tile and gives -1.
int DeckGrid::tile_index_at(const QPoint& position) const {
    for (qsizetype index = 0; index < deck_buttons_.size(); ++index) {
        if (deck_buttons_[index]->geometry().contains(position)) return static_cast<int>(index);
    }
    return -1;
}

QList<qint64> DeckGrid::displayed_ids() const {
    QList<qint64> ids;
    ids.reserve(current_buttons_.size());
    for (const model::Button& button : current_buttons_) ids.append(button.id);
    return ids;
}

// dragMoveEvent calls this on every move, so the early return matters: a second snapshot would
// hold the previewed order, and a leave could no longer bring back the order from before the drag.
void DeckGrid::start_preview(std::optional<qint64> dragged_id) {
    if (preview_original_.has_value()) return;
    preview_original_ = current_buttons_;
    preview_dragged_id_ = dragged_id;
    preview_target_.reset();
}

// Looks the dragged button up by id each time, since earlier previews have already shifted it.
// With A B C D, dragging A to slot 2 shows B C A D; going on to slot 1 then starts from index 2
// and shows B A C D. An unknown id or a slot out of range leaves everything as it is.
void DeckGrid::preview_move(int target_index) {
    if (preview_target_ == target_index) return;
    if (!preview_dragged_id_.has_value()) return;
    const qsizetype from = displayed_ids().indexOf(*preview_dragged_id_);
    if (from < 0 || target_index < 0 || target_index >= current_buttons_.size()) return;
    if (from != target_index) {
        // A move, not a swap: the slots in between shift by one.
        current_buttons_.move(from, target_index);
        // Both lists move in step, because one index stands for the record and its tile.
        deck_buttons_.move(from, target_index);
        lay_out_tiles();
    }
    // Recorded even when the tile is over its own slot, so a drop there has a target and ends as
    // an unchanged order instead of a refused drop.
    preview_target_ = target_index;
}

void DeckGrid::set_highlight(int index) {
    if (index == highlighted_index_) return;
    // The stored index is checked again because the tile list may have become shorter since it was
    // set.
    if (highlighted_index_ >= 0 && highlighted_index_ < deck_buttons_.size()) {
        deck_buttons_[highlighted_index_]->set_drop_target(false);
    }
    highlighted_index_ = index;
    if (index >= 0 && index < deck_buttons_.size()) deck_buttons_[index]->set_drop_target(true);
    update();
}

void DeckGrid::clear_highlight() {
    set_highlight(-1);
}

// Puts the existing tiles back in the old order, matched by button id, rather than building new
// ones. It leaves the snapshot set, so callers follow it with end_preview.
void DeckGrid::restore_preview_order() {
    if (!preview_original_.has_value()) return;
    QHash<qint64, DeckButton*> tiles;
    for (DeckButton* tile : deck_buttons_) tiles.insert(tile->button_data().id, tile);
    current_buttons_ = *preview_original_;
    deck_buttons_.clear();
    for (const model::Button& button : current_buttons_) deck_buttons_.append(tiles.value(button.id));
    lay_out_tiles();
}

void DeckGrid::end_preview() {
    preview_original_.reset();
    preview_dragged_id_.reset();
    preview_target_.reset();
}

void DeckGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (!is_tile_drag(event->mimeData())) {
        QWidget::dragEnterEvent(event);
        return;
    }
    start_preview(read_id_payload(event->mimeData(), BUTTON_ID_MIME_TYPE));
    event->acceptProposedAction();
}

void DeckGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!is_tile_drag(event->mimeData())) {
        QWidget::dragMoveEvent(event);
        return;
    }
    const int target = tile_index_at(event->position().toPoint());
    if (target < 0) {
        // Over a gap or outside every tile nothing changes.
        event->ignore();
        return;
    }
    start_preview(read_id_payload(event->mimeData(), BUTTON_ID_MIME_TYPE));
    preview_move(target);
    set_highlight(target);
    event->acceptProposedAction();
}

void DeckGrid::dragLeaveEvent(QDragLeaveEvent* event) {
    // Comes before the restore: the highlight is an index into the previewed order, and after the
    // restore it would point at another tile.
    clear_highlight();
    // A leave that arrives while dropEvent is storing must not roll the new order back.
    if (!drop_in_progress_) {
        restore_preview_order();
        end_preview();
    }
    QWidget::dragLeaveEvent(event);
}

void DeckGrid::dropEvent(QDropEvent* event) {
    if (!is_tile_drag(event->mimeData())) {
        QWidget::dropEvent(event);
        return;
    }
    const std::optional<qint64> dragged_id = read_id_payload(event->mimeData(), BUTTON_ID_MIME_TYPE);
    // The target is the last slot previewed, not one worked out from the drop position. It is
    // copied here because end_preview clears it.
    const std::optional<int> target = preview_target_;
    clear_highlight();
    drop_in_progress_ = true;
    // The payload may name a button this grid does not show; such a drop is ignored.
    const bool known = dragged_id.has_value() && displayed_ids().contains(*dragged_id);
    if (!dragged_id.has_value() || !target.has_value() || !known || !preview_original_.has_value()) {
        restore_preview_order();
        end_preview();
        drop_in_progress_ = false;
        event->ignore();
        return;
    }
    // Compared before end_preview discards the snapshot. A tile dragged to slot 3 and back to its
    // own slot leaves the lists equal, so nothing is stored.
    const bool unchanged = *preview_original_ == current_buttons_;
    end_preview();
    if (!unchanged) finish_drop_store();
    drop_in_progress_ = false;
    event->acceptProposedAction();
}

// Shared by the mouse drop and move_tile; both have already put the lists in the new order. While
// a tile drag runs, the reload or the callback is only noted, as rebuilding would delete the tile
// the drag started from; a keyboard move goes through at once.
void DeckGrid::finish_drop_store() {
    if (!current_tab_id_.has_value()) return;
    const bool stored = store_displayed_button_order(*current_tab_id_, displayed_ids(),
                                                     [this](const QString& line) { log(line); });
    if (!stored) {
        // The shown order was not stored: show what the store holds.
        if (tile_drag_running_) {
            pending_load_ = *current_tab_id_;
        } else {
            reload_current_tab();
        }
        return;
    }
    if (tile_drag_running_) {
        reload_after_drag_ = true;
    } else {
        after_stored_order();
    }
}

void DeckGrid::after_stored_order() {
    if (on_reordered_) {
        try {
            // The callback's exceptions stop here, so they don't pass through the Qt event handler
            // that led to this call.
            on_reordered_();
        } catch (...) {
            log(u"[DECK] REORDERED_CALLBACK_ERROR"_s);
        }
    } else {
        reload_current_tab();
    }
    if (!current_tab_id_.has_value()) return;
    // Reads the ids from the store again, so the log line shows what was saved and not what the
    // grid displays.
    if (const std::optional<QList<qint64>> ids = stored_button_ids(*current_tab_id_)) {
        log(u"[BUTTON_REORDER] RELOADED_ORDER="_s + format_id_list(*ids));
    }
}

}  // namespace nuvero::ui
