// Editing panels from the tab bar: the tab menu, renaming, deleting and adding.

#include "store/panels.h"
#include "ui/i18n/translate.h"
#include "ui/tabs/panel_names.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_constants.h"
#include "ui/theme/styles.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

// Looks at visible_tabs_ only. Below MAX_PANELS, where create_panel calls it, that list holds all
// the panels last read.
QString PanelTabBar::next_panel_name() const {
    QStringList names;
    for (const model::Panel& panel : visible_tabs_) names.append(panel.name);
    return ui::next_panel_name(names);
}

// popup() returns at once, so the actions run later and carry the id, not an index; rename_panel
// and delete_panel look the panel up again. The returned menu deletes itself when it closes, so
// the pointer must not be kept.
QMenu* PanelTabBar::open_tab_context_menu(qint64 tab_id, const QPoint& global_position) {
    if (index_of_visible(tab_id) < 0) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(u"PanelTabMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(styles::context_menu());
    menu->setToolTipsVisible(true);  // a disabled entry says why
    QAction* rename = menu->addAction(t(u"panel.rename"_s));
    rename->setObjectName(u"PanelTabMenuRename"_s);
    connect(rename, &QAction::triggered, this, [this, tab_id] { rename_panel(tab_id); });
    menu->addSeparator();
    QAction* remove = menu->addAction(t(u"panel.delete"_s));
    remove->setObjectName(u"PanelTabMenuDelete"_s);
    remove->setEnabled(visible_tabs_.size() > 1);
    if (!remove->isEnabled()) remove->setToolTip(t(u"panel.delete_only_panel"_s));
    connect(remove, &QAction::triggered, this, [this, tab_id] { delete_panel(tab_id); });
    menu->popup(global_position);
    return menu;
}

void PanelTabBar::rename_panel(qint64 tab_id) {
    const int index = index_of_visible(tab_id);
    if (index < 0) return;
    const std::optional<QString> answer = hooks_.questions->ask_panel_name(
        this, visible_tabs_[index].name, panel_name_character_limit(),
        [this](const QString& name) { return clamp_panel_name_to_tab_width(name); });
    if (!answer.has_value()) return;
    // Trimmed and cut again here, because the answer may come from any PanelQuestions, not just
    // the dialog that clamps while typing. A blank name counts as a cancel.
    const QString name = clamp_panel_name_to_tab_width(answer->trimmed());
    if (name.trimmed().isEmpty()) return;
    try {
        store::rename_tab(tab_id, name);
    } catch (...) {
        log_error(u"RENAME_ERROR"_s);
        // Nothing in the bar has changed yet, so a failed rename needs no rebuild.
        return;
    }
    reload_tabs();
}

void PanelTabBar::delete_panel(qint64 tab_id) {
    // The menu disables its entry for the last panel, but this method is public and keeps the rule
    // itself.
    if (visible_tabs_.size() <= 1) return;
    const int index = index_of_visible(tab_id);
    if (index < 0) return;
    if (!hooks_.questions->confirm_panel_delete(this, visible_tabs_[index].name)) return;
    bool deleted = false;
    try {
        deleted = store::delete_tab(tab_id);
    } catch (...) {
        log_error(u"DELETE_ERROR"_s);
        rebuild_from_store();
        return;
    }
    if (!deleted) {
        // Gone already: show the panels the store has.
        rebuild_from_store();
        return;
    }
    // Refreshing first gives the list without the deleted panel, which the choice of its successor
    // needs.
    refresh_panel_state();
    if (visible_tabs_.isEmpty()) {
        active_tab_id_.reset();
    } else {
        // The panel that moved into the gap becomes active, or the last one if the end was
        // deleted. Of four panels, deleting index 1 gives min(1, 2) = 1, the former third;
        // deleting index 3 gives min(3, 2) = 2, the new last.
        active_tab_id_ = visible_tabs_[std::min<qsizetype>(index, visible_tabs_.size() - 1)].id;
    }
    reload_tabs();
    // reload_tabs does not send panel_selected; without this call the deck grid would not be told
    // of the new active panel.
    if (active_tab_id_.has_value()) select_tab(*active_tab_id_);
}

QMenu* PanelTabBar::open_add_panel_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(u"AddPanelMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(styles::context_menu());
    menu->setToolTipsVisible(true);  // a disabled entry says why
    QAction* empty = menu->addAction(t(u"panel.empty"_s));
    empty->setObjectName(u"AddPanelMenuEmpty"_s);
    empty->setEnabled(visible_tabs_.size() < MAX_PANELS);
    if (!empty->isEnabled())
        empty->setToolTip(t(u"panel.limit_reached"_s, {{u"count"_s, QString::number(MAX_PANELS)}}));
    connect(empty, &QAction::triggered, this, [this] { create_panel(); });
    QAction* templates = menu->addAction(t(u"panel.templates"_s));
    templates->setObjectName(u"AddPanelMenuTemplates"_s);
    const bool room = visible_tabs_.size() < MAX_PANELS;
    templates->setEnabled(room);
    if (!room) templates->setToolTip(t(u"panel.limit_reached"_s));
    connect(templates, &QAction::triggered, this, [this] { open_panel_templates(); });
    menu->popup(add_button_->mapToGlobal(add_button_->rect().bottomLeft()));
    return menu;
}

void PanelTabBar::create_panel() {
    if (visible_tabs_.size() >= MAX_PANELS) return;
    qint64 tab_id = 0;
    try {
        tab_id = store::create_tab(next_panel_name(), NEW_PANEL_SLOT_COUNT);
    } catch (...) {
        log_error(u"CREATE_ERROR"_s);
        return;
    }
    // Set before reloading, so that the rebuild turns to the page with the new tab. If the reload
    // does not find the panel, refresh_panel_state falls back to the first one and select_tab
    // ignores the id.
    active_tab_id_ = tab_id;
    reload_tabs();
    select_tab(tab_id);
}

}  // namespace nuvero::ui
