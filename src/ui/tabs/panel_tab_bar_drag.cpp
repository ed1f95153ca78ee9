// Changing the panel order by dragging tabs onto each other: the order is previewed while the drag moves,
// stored when the tab is dropped on another tab, and restored when the drag ends anywhere else.

#include "store/panels.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_order.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QList<qint64> ids_of(const QList<model::Panel>& panels) {
    QList<qint64> ids;
    ids.reserve(panels.size());
    for (const model::Panel& panel : panels) ids.append(panel.id);
    return ids;
}

}  // namespace

void PanelTabBar::start_panel_tab_drag(qint64) {
    if (visible_tabs_.size() > 1 && !panel_drag_original_visible_tabs_.has_value()) {
        panel_drag_original_visible_tabs_ = visible_tabs_;
    }
}

void PanelTabBar::preview_panel_tab_reorder(qint64 source_id, qint64 target_id) {
    if (source_id == target_id) return;
    if (!panel_drag_original_visible_tabs_.has_value()) panel_drag_original_visible_tabs_ = visible_tabs_;
    const int from = index_of_visible(source_id);
    const int to = index_of_visible(target_id);
    if (from < 0 || to < 0 || from == to) return;
    // A move: the tabs in between shift by one.
    visible_tabs_.move(from, to);
    lay_out_tab_widgets();
    apply_theme();
}

void PanelTabBar::finish_panel_tab_reorder() {
    if (!panel_drag_original_visible_tabs_.has_value()) return;
    const QList<model::Panel> original = *panel_drag_original_visible_tabs_;
    panel_drag_original_visible_tabs_.reset();
    const QList<qint64> new_visible = ids_of(visible_tabs_);
    if (ids_of(original) == new_visible) return;
    try {
        const QList<qint64> all_ids = ids_of(store::get_tabs());
        store::reorder_tabs(merge_visible_panel_order(all_ids, new_visible));
    } catch (...) {
        log_error(u"REORDER_ERROR"_s);
        rebuild_from_store();
        return;
    }
    reload_tabs();
}

void PanelTabBar::cancel_panel_tab_reorder() {
    if (!panel_drag_original_visible_tabs_.has_value()) return;
    visible_tabs_ = *panel_drag_original_visible_tabs_;
    panel_drag_original_visible_tabs_.reset();
    lay_out_tab_widgets();
    apply_theme();
}

}  // namespace nuvero::ui
