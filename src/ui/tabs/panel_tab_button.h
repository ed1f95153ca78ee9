#pragma once
// One tab of the panel tab bar. A click selects its panel; a right click asks for the tab menu; a left
// drag of at least 10 pixels carries the panel id to another tab. Every tab accepts such drags and
// reports them, so the bar can preview and store the new order.

#include "ui/deck/drag_runner.h"
#include "ui/deck/grid_navigation.h"
#include "ui/deck/keyboard_focus.h"

#include <QPoint>
#include <QPushButton>

#include <optional>

namespace nuvero::ui {

class PanelTabButton : public QPushButton {
    Q_OBJECT

public:
    explicit PanelTabButton(qint64 panel_id, QWidget* parent = nullptr);

    qint64 panel_id() const { return panel_id_; }
    bool is_dragging() const { return dragging_; }
    void set_drag_runner(DragRunner runner);
    // Whether this tab's panel is the one shown; screen readers hear it as the selected tab.
    bool is_active() const { return active_; }
    void set_active(bool active);
    // Asks for the tab menu at the tab's centre (the menu key, Shift+F10 or an assistive tool).
    void open_menu();

Q_SIGNALS:
    void drag_started(qint64 panel_id);
    void drag_moved_over(qint64 source_panel_id, qint64 target_panel_id);
    void drag_dropped(qint64 source_panel_id);
    // Sent when a drag this tab started is over, however it ended.
    void drag_cancelled();
    void context_menu_requested(qint64 panel_id, const QPoint& global_position);
    // The keyboard asks to move the focus to another tab.
    void focus_move_requested(qint64 panel_id, nuvero::ui::GridMove move);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void start_drag();

    qint64 panel_id_;
    std::optional<QPoint> drag_start_point_;
    bool dragging_ = false;
    DragRunner run_drag_ = run_move_drag;
    bool active_ = false;
    FocusRingState focus_ring_;
};

}  // namespace nuvero::ui
