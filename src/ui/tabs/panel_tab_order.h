#pragma once
// Panel order changes made by dragging tabs: only the visible panels (the first 20) move.

#include <QList>
#include <QtGlobal>

namespace nuvero::ui {

// The order of all panels after the visible ones were rearranged: walking the stored order, each place
// held by a visible panel takes the next panel of `new_visible_ids`; the others keep their places.
QList<qint64> merge_visible_panel_order(const QList<qint64>& all_ids, const QList<qint64>& new_visible_ids);

}  // namespace nuvero::ui
