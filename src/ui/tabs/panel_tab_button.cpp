/*
 * Turns mouse gestures on a panel tab into menu requests and drags, and reports drags that pass
 * over or land on it. A left press records a point, a long enough move hands control to
 * start_drag, and that method stays inside the replaceable runner until the drag is over.
 * Meanwhile the tab under the pointer receives the drag events and signals the source id with its
 * own. The tab changes no order itself. Slots connected to these signals may delete the tab, so
 * guarded pointers are tested before members are used again.
 */
#include "ui/tabs/panel_tab_button.h"

#include "ui/deck/drag_id_payload.h"
#include "ui/deck/studio_accessibility.h"
#include "ui/tabs/panel_tab_constants.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

PanelTabButton::PanelTabButton(qint64 panel_id, QWidget* parent) : QPushButton(parent), panel_id_(panel_id) {
    setObjectName(u"PanelTab_%1"_s.arg(panel_id));
    setAcceptDrops(true);
    setFixedSize(PANEL_TAB_WIDTH, PANEL_TAB_HEIGHT);
    // The bar makes the active tab the Tab stop; any tab takes the focus from a click or an arrow.
    setFocusPolicy(Qt::ClickFocus);
    install_studio_accessibility();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        Q_EMIT context_menu_requested(panel_id_, mapToGlobal(position));
    });
}

void PanelTabButton::set_drag_runner(DragRunner runner) {
    // An empty runner brings back run_move_drag, so start_drag can call run_drag_ without testing
    // it.
    run_drag_ = runner ? std::move(runner) : DragRunner(run_move_drag);
}

void PanelTabButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_start_point_ = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void PanelTabButton::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: with a threshold of 10, a move of 6 across and 4 down
    // starts a drag. The dragging_ test keeps a second drag from starting inside the first.
    if ((event->buttons() & Qt::LeftButton) && drag_start_point_.has_value() && !dragging_ &&
        (event->position().toPoint() - *drag_start_point_).manhattanLength() >= DRAG_START_DISTANCE) {
        start_drag();
        // Returns without calling the base class, because the tab may have been deleted during the
        // drag.
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void PanelTabButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_start_point_.reset();
    QPushButton::mouseReleaseEvent(event);
}

void PanelTabButton::start_drag() {
    dragging_ = true;
    drag_start_point_.reset();
    const qint64 id = panel_id_;
    auto* mime_data = new QMimeData;
    write_id_payload(*mime_data, PANEL_TAB_ID_MIME_TYPE, id);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime_data);
    // Grabbed before the opacity effect is set, so the picture under the pointer is not faded like
    // the tab left behind.
    drag->setPixmap(grab());
    drag->setHotSpot(QPoint(width() / 2, height() / 2));
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(DRAGGED_TAB_OPACITY);
    setGraphicsEffect(effect);

    const QPointer<PanelTabButton> self(this);
    // The drag is a child of the tab and can vanish with it or be deleted by Qt once it ends. The
    // guard then reads null, and the delete below does nothing instead of freeing it twice.
    const QPointer<QDrag> guarded_drag(drag);
    Q_EMIT drag_started(id);
    if (self) run_drag_(*drag);
    if (!self) return;
    delete guarded_drag.data();
    // The widget owns its effect, so passing null also deletes it and restores full opacity.
    setGraphicsEffect(nullptr);
    // The release happened inside the drag: the tab must not stay pressed, and no click follows.
    setDown(false);
    // Cleared before the signal, so a slot that asks is_dragging() gets false.
    dragging_ = false;
    Q_EMIT drag_cancelled();
}

void PanelTabButton::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() != nullptr && event->mimeData()->hasFormat(PANEL_TAB_ID_MIME_TYPE)) {
        event->acceptProposedAction();
        return;
    }
    QPushButton::dragEnterEvent(event);
}

void PanelTabButton::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(PANEL_TAB_ID_MIME_TYPE)) {
        QPushButton::dragMoveEvent(event);
        return;
    }
    const QPointer<PanelTabButton> self(this);
    if (const std::optional<qint64> source = read_id_payload(event->mimeData(), PANEL_TAB_ID_MIME_TYPE)) {
        Q_EMIT drag_moved_over(*source, panel_id_);
    }
    // A payload with the right format but no readable id is still accepted; it just sends no
    // signal.
    if (self) event->acceptProposedAction();
}

void PanelTabButton::dropEvent(QDropEvent* event) {
    if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(PANEL_TAB_ID_MIME_TYPE)) {
        QPushButton::dropEvent(event);
        return;
    }
    const QPointer<PanelTabButton> self(this);
    if (const std::optional<qint64> source = read_id_payload(event->mimeData(), PANEL_TAB_ID_MIME_TYPE)) {
        // Reports the move once more before the drop, so the listener's last known target is the
        // tab that was dropped on.
        Q_EMIT drag_moved_over(*source, panel_id_);
        if (self) Q_EMIT drag_dropped(*source);
    }
    event->acceptProposedAction();
}

}  // namespace nuvero::ui
