/*
 * Shows one panel as a grid of tiles and hands their gestures to the owner's callbacks. load_tab
 * throws the old tiles away, reads the panel from the store and builds new ones; deck_buttons_ and
 * current_buttons_ are filled and emptied together, so one index means the same slot in both.
 * Clicks, menus and outside drops are passed on through the event loop, because their handlers may
 * reload the grid and so remove the tile that sent them. A load asked for during a tile drag waits
 * until the drag ends.
 */
#include "ui/deck/deck_grid.h"

#include "model/button_state.h"
#include "programs/studio_button_images.h"
#include "shell/logging.h"
#include "store/buttons.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/error_description.h"
#include "ui/theme/palette.h"

#include <QGridLayout>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Copies the raw bytes of each format, so that the data can be read after the drop event that owns
// the source has ended. A null source gives an empty object, not a null pointer.
std::shared_ptr<QMimeData> copy_mime_data(const QMimeData* source) {
    auto copy = std::make_shared<QMimeData>();
    if (source == nullptr) return copy;
    for (const QString& format : source->formats()) copy->setData(format, source->data(format));
    return copy;
}

}  // namespace

// A column count of zero or less becomes DECK_COLUMNS; lay_out_tiles divides by columns_, so it
// must stay above zero.
DeckGrid::DeckGrid(DeckButtonClicked on_click, DeckButtonContext on_context,
                   DeckButtonsReordered on_reordered, int columns,
                   std::shared_ptr<const model::ButtonImages> images, QWidget* parent,
                   DeckGridOptions options)
    : QWidget(parent),
      on_click_(std::move(on_click)),
      on_context_(std::move(on_context)),
      on_reordered_(std::move(on_reordered)),
      columns_(columns > 0 ? columns : DECK_COLUMNS),
      images_(images ? std::move(images) : std::make_shared<programs::StudioButtonImages>()),
      options_(std::move(options)) {
    setObjectName(u"DeckGrid"_s);
    if (!options_.run_drag) options_.run_drag = run_move_drag;
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(GRID_SPACING);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The grid itself takes drops only in organize mode; set_organize_mode switches this together
    // with the tiles.
    setAcceptDrops(false);
    retranslate();
}

void DeckGrid::log(const QString& line) const {
    if (options_.log) {
        options_.log(line);
    } else {
        shell::print_line(line);
    }
}

DeckButton* DeckGrid::deck_button(qint64 button_id) const {
    for (DeckButton* tile : deck_buttons_) {
        if (tile->button_data().id == button_id) return tile;
    }
    return nullptr;
}

void DeckGrid::load_tab(qint64 tab_id) {
    if (tile_drag_running_) {
        // The dragged tile must outlive its drag; the panel is shown once the drag is over.
        pending_load_ = tab_id;
        return;
    }
    // Reloading the same panel keeps the focused slot; another panel, or the first load, starts at
    // slot 0.
    if (current_tab_id_ != tab_id) focus_index_ = 0;
    current_tab_id_ = tab_id;
    // A tile with the focus is replaced by the tile of the same slot; meanwhile the grid holds the
    // focus, so it does not wander off through the tiles being removed.
    const bool had_focus = holds_focus();
    if (had_focus) setFocus(Qt::OtherFocusReason);
    clear_tiles();
    // The preview and the highlight describe the tiles just removed, so they are dropped with
    // them; -1 matches no slot.
    preview_original_.reset();
    preview_dragged_id_.reset();
    preview_target_.reset();
    highlighted_index_ = -1;

    QList<model::Button> buttons;
    QList<QList<model::Action>> actions;
    // Everything is read before the first tile is made, so a failure leaves an empty grid, not a
    // partly filled one. current_tab_id_ is already set, so reload_current_tab tries the same
    // panel again.
    try {
        store::ensure_tab_button_slots(tab_id, DECK_SLOT_COUNT);
        // A panel with more buttons than slots shows the first ones: of 30 stored, 24 are kept.
        buttons = store::get_buttons(tab_id).mid(0, DECK_SLOT_COUNT);
        for (const model::Button& button : buttons) actions.append(store::get_actions_for_button(button.id));
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        log(u"[DECK] LOAD_ERROR=%1: %2 PANEL_ID=%3"_s.arg(error.type, error.message).arg(tab_id));
        updateGeometry();
        update();
        // Sent on failure too, so that a listener learns the old tiles are gone.
        Q_EMIT tiles_rebuilt();
        return;
    }
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        const model::Button normalized =
            model::normalize_button_state(buttons[index], actions[index], *images_);
        current_buttons_.append(normalized);
        deck_buttons_.append(make_tile(normalized));
    }
    lay_out_tiles();
    set_focus_index(focus_index_);
    // Chains neighbours in slot order: 0 to 1, 1 to 2, and so on. With fewer than two tiles there
    // is nothing to chain.
    for (qsizetype index = 1; index < deck_buttons_.size(); ++index) {
        QWidget::setTabOrder(deck_buttons_[index - 1], deck_buttons_[index]);
    }
    // The bounds test matters when the panel has fewer tiles than before; the focus then stays on
    // the grid.
    if (had_focus && focus_index_ < deck_buttons_.size()) {
        // A tile the layout has not shown yet would not take the focus.
        for (DeckButton* tile : deck_buttons_) tile->show();
        deck_buttons_[focus_index_]->setFocus(Qt::OtherFocusReason);
    }
    updateGeometry();
    adjustSize();
    update();
    Q_EMIT tiles_rebuilt();
}

void DeckGrid::reload_current_tab() {
    if (current_tab_id_.has_value()) load_tab(*current_tab_id_);
}

DeckButton* DeckGrid::make_tile(const model::Button& button) {
    auto* tile = new DeckButton(button, this);
    tile->set_drag_runner(options_.run_drag);
    tile->set_organize_mode(organize_mode_);
    if (!options_.on_external_drop) tile->set_external_drop_enabled(false);

    // Each gesture is handed on from the event loop, after the tile's own handler has returned.
    connect(tile, &DeckButton::left_clicked, this, [this](const model::Button& clicked) {
        // The record is captured by value because the tile may be gone when this runs. With the
        // grid as context, Qt drops the call if the grid is destroyed first. Exceptions are caught
        // inside, since they must not pass through the event loop.
        QMetaObject::invokeMethod(
            this,
            [this, clicked] {
                try {
                    if (on_click_) on_click_(clicked);
                } catch (...) {
                    log(u"[DECK] CLICK_ERROR="_s + describe_error(std::current_exception()).type);
                }
            },
            Qt::QueuedConnection);
    });
    connect(tile, &DeckButton::right_clicked, this,
            [this](const model::Button& clicked, const QPoint& position) {
                QMetaObject::invokeMethod(
                    this,
                    [this, clicked, position] {
                        try {
                            if (on_context_) on_context_(clicked, position);
                        } catch (...) {
                            log(u"[DECK] CONTEXT_ERROR="_s + describe_error(std::current_exception()).type);
                        }
                    },
                    Qt::QueuedConnection);
            });
    if (options_.on_external_drop) {
        connect(tile, &DeckButton::external_dropped, this,
                [this](const model::Button& target, const QMimeData* dropped) {
                    // The copy has to be made now, while the drop is still being handled; the
                    // queued call may run after the original data is gone.
                    const std::shared_ptr<QMimeData> copy = copy_mime_data(dropped);
                    QMetaObject::invokeMethod(
                        this,
                        [this, target, copy] {
                            try {
                                options_.on_external_drop(target, *copy);
                            } catch (...) {
                                log(u"[EXTERNAL_DROP] CONFIGURE_ERROR="_s +
                                    describe_error(std::current_exception()).type);
                            }
                        },
                        Qt::QueuedConnection);
                });
    }
    connect(tile, &DeckButton::focus_move_requested, this,
            [this, tile](GridMove move) { move_focus(tile, move); });
    connect(tile, &DeckButton::reorder_requested, this,
            [this, tile](GridMove move) { move_tile(tile, move); });
    // The index is looked up when the focus arrives, not when the tile is made: at this point the
    // tile is not yet in deck_buttons_.
    connect(tile, &DeckButton::focused, this,
            [this, tile] { set_focus_index(static_cast<int>(deck_buttons_.indexOf(tile))); });
    connect(tile, &DeckButton::drag_started, this, [this](qint64) { tile_drag_running_ = true; });
    connect(tile, &DeckButton::drag_finished, this, [this](qint64) { on_tile_drag_finished(); });
    return tile;
}

void DeckGrid::on_tile_drag_finished() {
    tile_drag_running_ = false;
    // Both requests are taken and reset before the queued call, so they cannot be carried out a
    // second time after a later drag.
    const bool stored = reload_after_drag_;
    const std::optional<qint64> pending = pending_load_;
    reload_after_drag_ = false;
    pending_load_.reset();
    if (!stored && !pending.has_value()) return;
    // Queued because the tile is still emitting drag_finished, and a reload would remove it.
    QMetaObject::invokeMethod(
        this,
        [this, stored, pending] {
            if (stored) {
                after_stored_order();
            } else if (pending.has_value()) {
                load_tab(*pending);
            }
        },
        Qt::QueuedConnection);
}

void DeckGrid::clear_tiles() {
    for (DeckButton* tile : deck_buttons_) {
        grid_->removeWidget(tile);
        tile->hide();
        // deleteLater keeps a tile alive while one of its own handlers may still be running;
        // hiding it first takes it off the screen at once.
        tile->deleteLater();
    }
    deck_buttons_.clear();
    current_buttons_.clear();
}

void DeckGrid::lay_out_tiles() {
    // All tiles leave the layout before any is placed, so the same method serves new tiles and a
    // changed order. With 6 columns, index 8 lands in row 1, column 2, and shows slot number 9.
    for (DeckButton* tile : deck_buttons_) grid_->removeWidget(tile);
    for (qsizetype index = 0; index < deck_buttons_.size(); ++index) {
        grid_->addWidget(deck_buttons_[index], static_cast<int>(index / columns_),
                         static_cast<int>(index % columns_));
        deck_buttons_[index]->set_slot_number(static_cast<int>(index) + 1);
    }
    // Sets the tile positions now instead of at the next layout event; paintEvent reads their
    // geometry.
    grid_->activate();
}

void DeckGrid::set_organize_mode(bool enabled) {
    organize_mode_ = enabled;
    setAcceptDrops(enabled);
    // Runs on entering and on leaving the mode, so neither a highlight nor a half-finished preview
    // carries over.
    clear_highlight();
    end_preview();
    for (DeckButton* tile : deck_buttons_) tile->set_organize_mode(enabled);
    update();
}

void DeckGrid::apply_theme() {
    for (DeckButton* tile : deck_buttons_) tile->apply_theme();
    update();
}

void DeckGrid::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!organize_mode_ || deck_buttons_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The accent is read at each paint, so after a theme change the update() in apply_theme is
    // enough to recolour the outlines.
    const QColor accent = palette::current().accent;
    for (qsizetype index = 0; index < deck_buttons_.size(); ++index) {
        const bool highlighted = index == highlighted_index_;
        QColor colour = accent;
        // The highlighted slot gets a line twice as wide and an alpha of 92 out of 255, against 48
        // for the others. With no highlight the index is -1 and all outlines are thin.
        colour.setAlpha(highlighted ? 92 : 48);
        painter.setPen(QPen(colour, highlighted ? 2 : 1));
        painter.drawRoundedRect(deck_buttons_[index]->geometry(), DECK_BUTTON_RADIUS, DECK_BUTTON_RADIUS);
    }
}

}  // namespace nuvero::ui
