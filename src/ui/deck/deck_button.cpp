#include "ui/deck/deck_button.h"

#include "icons/custom_icons.h"
#include "model/icon_values.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/deck_drop.h"
#include "ui/deck/deck_title_label.h"
#include "ui/deck/drag_id_payload.h"
#include "ui/deck/studio_accessibility.h"
#include "ui/deck/text_icon_fit.h"
#include "ui/theme/styles.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

DeckButton::DeckButton(const model::Button& button, QWidget* parent) : QFrame(parent), button_(button) {
    setObjectName(u"DeckButtonRoot"_s);
    is_empty_ = !button_.is_configured;
    const QString name = button_.name.value_or(QString());
    title_ = !is_empty_ && !name.isEmpty() ? name : EMPTY_SLOT_TEXT;
    icon_ = !is_empty_ ? button_.icon.value_or(QString()) : QString();

    setFixedSize(DECK_BUTTON_WIDTH, DECK_BUTTON_HEIGHT);
    setCursor(Qt::PointingHandCursor);
    setAcceptDrops(true);
    // The grid decides which tile is the Tab stop; every tile takes the focus from a click or an arrow.
    setFocusPolicy(Qt::ClickFocus);
    install_studio_accessibility();
    slot_number_ = button_.position;
    retranslate();

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->setContentsMargins(BUTTON_HORIZONTAL_PADDING, BUTTON_TOP_PADDING, BUTTON_HORIZONTAL_PADDING,
                               BUTTON_BOTTOM_PADDING);
    layout->setSpacing(ICON_TITLE_SPACING);

    icon_label_ = new QLabel(this);
    icon_label_->setObjectName(u"DeckButtonIcon"_s);
    icon_label_->setFixedSize(ICON_REGION_WIDTH, ICON_REGION_HEIGHT);
    icon_label_->setAlignment(Qt::AlignCenter);
    build_icon();
    layout->addWidget(icon_label_);

    if (!is_empty_) {
        title_label_ = new DeckTitleLabel(this);
        title_label_->set_available_width(icon_label_->width());
        title_label_->set_title(title_);
        layout->addWidget(title_label_);
    }
    apply_theme();
}

void DeckButton::build_icon() {
    if (is_empty_) {
        icon_kind_ = DeckIconKind::plus;
        icon_label_->setText(EMPTY_SLOT_TEXT);
        return;
    }
    if (model::is_existing_local_image_icon(icon_)) {
        const QPixmap picture = icons::normalized_icon_pixmap(icon_, IMAGE_ICON_SIZE);
        if (!picture.isNull()) {
            icon_kind_ = DeckIconKind::image;
            icon_label_->setPixmap(picture);
            return;
        }
    }
    // A marker shows its glyph, a short text itself, anything else (an image that is gone or cannot be
    // read) the missing-image glyph.
    icon_kind_ = DeckIconKind::text;
    const QString text = model::is_existing_local_image_icon(icon_)
                             ? model::MISSING_IMAGE_GLYPH
                             : model::display_text_for_icon_value(icon_);
    icon_label_->setText(text.isEmpty() ? model::MISSING_IMAGE_GLYPH : text);
}

void DeckButton::apply_theme() {
    if (drop_target_) {
        set_look(DeckTileLook::drop_target);
    } else {
        set_look(organize_mode_ ? DeckTileLook::organize : DeckTileLook::normal);
    }
    switch (icon_kind_) {
        case DeckIconKind::plus:
            icon_label_->setStyleSheet(styles::deck_plus_label());
            break;
        case DeckIconKind::image:
            icon_label_->setStyleSheet(styles::deck_icon_label());
            break;
        case DeckIconKind::text:
            apply_text_icon_style();
            break;
    }
    if (title_label_ != nullptr) {
        title_label_->setStyleSheet(styles::deck_title_label());
        title_label_->rewrap();
    }
}

// A long marker such as "LOGOFF" is made smaller until it fits the icon area, measured with the font the
// style gives the label.
void DeckButton::apply_text_icon_style() {
    icon_label_->setStyleSheet(styles::deck_text_icon_label());
    icon_label_->ensurePolished();
    const int size = fitted_text_pixel_size(icon_label_->font(), icon_label_->text(), ICON_REGION_WIDTH,
                                            ICON_REGION_HEIGHT);
    if (size < icon_label_->font().pixelSize())
        icon_label_->setStyleSheet(styles::deck_text_icon_label_sized(size));
}

void DeckButton::set_look(DeckTileLook look) {
    look_ = look;
    switch (look) {
        case DeckTileLook::normal:
            setStyleSheet(styles::deck_button_root());
            break;
        case DeckTileLook::pressed:
            setStyleSheet(styles::deck_button_root_pressed());
            break;
        case DeckTileLook::organize:
            setStyleSheet(styles::deck_button_root_organize());
            break;
        case DeckTileLook::drop_target:
            setStyleSheet(styles::deck_button_drop_target());
            break;
    }
}

void DeckButton::set_organize_mode(bool enabled) {
    const bool changed = organize_mode_ != enabled;
    organize_mode_ = enabled;
    if (changed) update_accessible_description();
    setCursor(enabled ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    drop_target_ = false;
    // Tiles take no drops in organize mode, so a dragged tile reaches the grid.
    set_external_drop_enabled(!enabled);
    apply_theme();
}

void DeckButton::set_external_drop_enabled(bool enabled) {
    external_drop_enabled_ = enabled;
    setAcceptDrops(enabled);
}

void DeckButton::set_drop_target(bool enabled) {
    if (drop_target_ == enabled) return;
    drop_target_ = enabled;
    apply_theme();
}

void DeckButton::set_drag_runner(DragRunner runner) {
    // An empty runner restores the default, so run_drag_ can be called without a check.
    run_drag_ = runner ? std::move(runner) : DragRunner(run_move_drag);
}

void DeckButton::clear_press_state() {
    press_inside_ = false;
    drag_start_point_.reset();
}

void DeckButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The press is only recorded here; the click is reported on release, and a drag begins only
    // after enough movement.
    press_inside_ = true;
    drag_start_point_ = event->position().toPoint();
    dragging_ = false;
    set_look(DeckTileLook::pressed);
    event->accept();
}

void DeckButton::mouseMoveEvent(QMouseEvent* event) {
    // Accepted first because start_drag can end with this tile destroyed, after which nothing here
    // may be touched.
    event->accept();
    if (!organize_mode_ || !(event->buttons() & Qt::LeftButton)) return;
    if (!drag_start_point_.has_value() || dragging_) return;
    // The distance is the sum of both axes: 3 right and 4 down count as 7. Smaller movements are
    // left alone so that a shaky press does not start a drag.
    if ((event->position().toPoint() - *drag_start_point_).manhattanLength() < DRAG_START_DISTANCE) return;
    dragging_ = true;
    start_drag();
}

void DeckButton::start_drag() {
    const qint64 id = button_.id;
    auto* mime_data = new QMimeData;
    write_id_payload(*mime_data, BUTTON_ID_MIME_TYPE, id);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime_data);
    // Grabbed before the opacity effect is set, so the picture under the cursor keeps full opacity
    // while the tile in the grid fades. The hot spot is the middle of the tile, (73, 56).
    drag->setPixmap(grab());
    drag->setHotSpot(QPoint(width() / 2, height() / 2));

    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(DRAGGED_TILE_OPACITY);
    setGraphicsEffect(effect);

    const QPointer<DeckButton> self(this);
    const QPointer<QDrag> guarded_drag(drag);
    Q_EMIT drag_started(id);
    // A handler of drag_started may already have deleted the tile, hence a check before the run as
    // well as after it.
    if (self) run_drag_(*drag);
    if (!self) return;  // the tile was rebuilt away while the drag ran
    // The runner may have let the drag be deleted already; the guarded pointer is null then and
    // the delete does nothing. If the tile itself went away, the drag went with it as its child.
    delete guarded_drag.data();
    // Removing the effect also deletes it and brings back full opacity.
    setGraphicsEffect(nullptr);
    dragging_ = false;
    clear_press_state();
    apply_theme();
    // Emitted last, with the drag state already reset, so a handler sees an idle tile and may
    // remove it.
    Q_EMIT drag_finished(id);
}

void DeckButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        apply_theme();
        if (!organize_mode_) Q_EMIT right_clicked(button_, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (organize_mode_) {
        apply_theme();
        clear_press_state();
        return;
    }
    // A click needs both press and release on the tile. The tile is 146 wide, so a release at x =
    // 145 counts and one at x = 146 does not. This is read before clear_press_state wipes the
    // press.
    const bool clicked = press_inside_ && rect().contains(event->position().toPoint());
    clear_press_state();
    // A clicked tile keeps its pressed look until it is next styled.
    if (clicked) {
        Q_EMIT left_clicked(button_);
    } else {
        apply_theme();
    }
}

bool DeckButton::takes_external(const QMimeData* mime_data) const {
    // The mode is tested besides the flag because set_external_drop_enabled can turn the flag on
    // during organize mode.
    return external_drop_enabled_ && !organize_mode_ && deck_accepts_external_mime(mime_data);
}

void DeckButton::dragEnterEvent(QDragEnterEvent* event) {
    if (takes_external(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QFrame::dragEnterEvent(event);
}

void DeckButton::dragMoveEvent(QDragMoveEvent* event) {
    // Checked again on every move and on the drop, since the mode or the flag can change after the
    // drag entered.
    if (takes_external(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QFrame::dragMoveEvent(event);
}

void DeckButton::dropEvent(QDropEvent* event) {
    if (takes_external(event->mimeData())) {
        // The mime data belongs to the drag, so a handler has to read what it needs before it
        // returns.
        Q_EMIT external_dropped(button_, event->mimeData());
        event->acceptProposedAction();
        return;
    }
    QFrame::dropEvent(event);
}

}  // namespace nuvero::ui
