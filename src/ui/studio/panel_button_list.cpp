/*
 * Shows one panel as a plain grid of push buttons and passes clicks and context-menu requests on
 * to callbacks. Loading a panel drops the old tiles, reads and normalises the records from the
 * store, then builds and styles one tile per record. Tiles and records are replaced together, so
 * both describe the same panel. A tile is found again by an object name built from its button id.
 */
#include "ui/studio/panel_button_list.h"

#include "model/button_state.h"
#include "shell/logging.h"
#include "store/buttons.h"
#include "ui/theme/styles.h"

#include <QGridLayout>
#include <QPushButton>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

QString tile_object_name(qint64 button_id) { return u"PanelButton_%1"_s.arg(button_id); }

QString tile_text(const model::Button& button) {
    if (button.is_configured && button.name && !button.name->trimmed().isEmpty()) return *button.name;
    return u"+"_s;
}

}  // namespace

// A column count of zero or less becomes 1, because load_tab divides by it.
PanelButtonList::PanelButtonList(PanelButtonClicked on_click, PanelButtonContext on_context,
                                 PanelButtonsReordered on_reordered, int columns,
                                 std::shared_ptr<const model::ButtonImages> images, QWidget* parent)
    : QWidget(parent),
      on_click_(std::move(on_click)),
      on_context_(std::move(on_context)),
      on_reordered_(std::move(on_reordered)),
      columns_(columns > 0 ? columns : 1),
      images_(std::move(images)) {
    setObjectName(u"PanelButtonList"_s);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void PanelButtonList::clear_tiles() {
    // A tile may be the sender of the click that led here: take it out now, delete it later.
    for (QPushButton* tile : std::as_const(tiles_)) {
        // deleteLater keeps the object alive until the event loop runs, so detaching it now stops
        // a search among the children from finding an old tile with the same name as its
        // replacement.
        grid_->removeWidget(tile);
        tile->hide();
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    tiles_.clear();
    current_buttons_.clear();
}

void PanelButtonList::load_tab(qint64 tab_id) {
    // Remembered before the read, so reload_current_tab can retry a panel whose load failed.
    current_tab_id_ = tab_id;
    clear_tiles();
    QList<model::Button> shown;
    try {
        store::ensure_tab_button_slots(tab_id, PANEL_VIEW_SLOTS);
        const QList<model::Button> buttons = store::get_buttons(tab_id);
        // first() needs a count within the list, hence the smaller of the two sizes.
        for (const model::Button& button : buttons.first(std::min<qsizetype>(buttons.size(), PANEL_VIEW_SLOTS))) {
            shown.append(model::normalize_button_state(button, store::get_actions_for_button(button.id), *images_));
        }
    } catch (const std::exception& error) {
        shell::print_line(u"[STUDIO] PANEL_LOAD_ERROR=%1: %2"_s.arg(tab_id).arg(QString::fromUtf8(error.what())));
        return;
    }
    // Reached only once all records were read, so a failure halfway shows no partial panel.
    current_buttons_ = shown;
    for (qsizetype index = 0; index < shown.size(); ++index) {
        QPushButton* tile = make_tile(shown[index]);
        tiles_.append(tile);
        // Fills row by row: with 6 columns, index 8 lands in row 1, column 2.
        grid_->addWidget(tile, int(index / columns_), int(index % columns_));
    }
    apply_theme();
}

void PanelButtonList::reload_current_tab() {
    if (current_tab_id_) load_tab(*current_tab_id_);
}

void PanelButtonList::set_organize_mode(bool enabled) {
    // Changes only the look of the tiles; a click still reaches on_click_ in organize mode.
    organize_mode_ = enabled;
    apply_theme();
}

void PanelButtonList::apply_theme() {
    for (QPushButton* tile : std::as_const(tiles_)) tile->setStyleSheet(styles::tab_button(organize_mode_));
}

QPushButton* PanelButtonList::button_widget(qint64 button_id) const {
    for (QPushButton* tile : tiles_) {
        if (tile->objectName() == tile_object_name(button_id)) return tile;
    }
    return nullptr;
}

QPushButton* PanelButtonList::make_tile(const model::Button& button) {
    auto* tile = new QPushButton(tile_text(button), this);
    tile->setObjectName(tile_object_name(button.id));
    tile->setMinimumHeight(48);
    tile->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda holds its own copy of the record, so a callback that reloads the panel, which
    // clears current_buttons_, does not invalidate its argument.
    connect(tile, &QPushButton::clicked, this, [this, button] {
        if (on_click_) on_click_(button);
    });
    connect(tile, &QWidget::customContextMenuRequested, this, [this, tile, button](const QPoint& position) {
        if (on_context_) on_context_(button, tile->mapToGlobal(position));
    });
    return tile;
}

}  // namespace nuvero::ui
