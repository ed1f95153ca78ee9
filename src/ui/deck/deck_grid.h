#pragma once
// The deck grid: the slots of the active panel as tiles, six to a row, mirroring the phone's deck. It
// tops every panel it shows up to 24 slots and reports clicks, right clicks and items dropped on a tile
// through its callbacks. In organize mode tiles can be dragged onto other slots: the grid previews the
// new order while the drag moves and stores it when the tile is dropped.
//
// The callbacks run from the event loop right after the gesture, never inside a tile's own event
// handler, so a callback may open a modal dialog or rebuild the grid.

#include "model/button_images.h"
#include "model/records.h"
#include "ui/deck/drag_runner.h"
#include "ui/deck/grid_navigation.h"
#include "ui/theme/metrics.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QMimeData;

namespace nuvero::ui {

class DeckButton;

using DeckButtonClicked = std::function<void(const model::Button& button)>;
using DeckButtonContext = std::function<void(const model::Button& button, const QPoint& global_position)>;
using DeckButtonsReordered = std::function<void()>;
// An item from outside dropped on a tile; the data is a copy that lives for the call.
using DeckExternalDrop = std::function<void(const model::Button& button, const QMimeData& mime_data)>;

struct DeckGridOptions {
    // None: tiles take no items from outside.
    DeckExternalDrop on_external_drop;
    // None: a blocking move drag.
    DragRunner run_drag;
    // None: shell::print_line.
    std::function<void(const QString& line)> log;
};

class DeckGrid : public QWidget {
    Q_OBJECT

public:
    // `on_reordered` runs after a new order was stored (none: the grid reloads the panel itself).
    // `images` null: the Studio's own button images.
    DeckGrid(DeckButtonClicked on_click, DeckButtonContext on_context, DeckButtonsReordered on_reordered,
             int columns = DECK_COLUMNS, std::shared_ptr<const model::ButtonImages> images = nullptr,
             QWidget* parent = nullptr, DeckGridOptions options = {});

    // Shows a panel: tops it up to 24 slots, then shows its first 24 slots, normalised. A store failure
    // is logged and leaves the grid empty.
    void load_tab(qint64 tab_id);
    void reload_current_tab();
    void set_organize_mode(bool enabled);
    void apply_theme();
    // Reads the accessible names of the grid and its tiles again in the current language.
    void retranslate();
    // The tiles in slot order, for the screen's Tab order. Only the focus slot is a Tab stop; the
    // arrow keys move between the others.
    QList<QWidget*> focus_chain() const;
    // Index of the tile that takes the focus when Tab reaches the grid.
    int focus_index() const { return focus_index_; }

    bool organize_mode() const { return organize_mode_; }
    std::optional<qint64> current_tab_id() const { return current_tab_id_; }
    // The records shown (normalised), in display order; during a reorder preview the previewed order.
    const QList<model::Button>& current_buttons() const { return current_buttons_; }
    QList<DeckButton*> deck_buttons() const { return deck_buttons_; }
    DeckButton* deck_button(qint64 button_id) const;
    // Index of the highlighted drop target, or -1.
    int highlighted_index() const { return highlighted_index_; }
    bool reorder_preview_running() const { return preview_original_.has_value(); }
    int columns() const { return columns_; }

Q_SIGNALS:
    // The tiles were built again (their place in the Tab order is new).
    void tiles_rebuilt();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DeckButton* make_tile(const model::Button& button);
    void clear_tiles();
    void lay_out_tiles();
    void on_tile_drag_finished();
    // Keyboard focus (deck_grid_focus.cpp)
    bool holds_focus() const;
    void move_focus(DeckButton* from, GridMove move);
    // Organize mode from the keyboard: carries the tile's button one slot over and stores the order.
    void move_tile(DeckButton* tile, GridMove move);
    void set_focus_index(int index);
    void update_tab_stop();
    void log(const QString& line) const;

    // Reordering (deck_grid_reorder.cpp)
    bool is_tile_drag(const QMimeData* mime_data) const;
    int tile_index_at(const QPoint& position) const;
    void start_preview(std::optional<qint64> dragged_id);
    void preview_move(int target_index);
    void set_highlight(int index);
    void clear_highlight();
    void restore_preview_order();
    void end_preview();
    void finish_drop_store();
    void after_stored_order();
    QList<qint64> displayed_ids() const;

    DeckButtonClicked on_click_;
    DeckButtonContext on_context_;
    DeckButtonsReordered on_reordered_;
    int columns_;
    std::shared_ptr<const model::ButtonImages> images_;
    DeckGridOptions options_;
    QGridLayout* grid_ = nullptr;

    std::optional<qint64> current_tab_id_;
    QList<model::Button> current_buttons_;
    QList<DeckButton*> deck_buttons_;
    bool organize_mode_ = false;
    int highlighted_index_ = -1;
    int focus_index_ = 0;

    std::optional<QList<model::Button>> preview_original_;
    std::optional<qint64> preview_dragged_id_;
    std::optional<int> preview_target_;
    bool drop_in_progress_ = false;
    // A tile drag of this grid is running; rebuilding the tiles waits for its end.
    bool tile_drag_running_ = false;
    bool reload_after_drag_ = false;
    std::optional<qint64> pending_load_;
};

}  // namespace nuvero::ui
