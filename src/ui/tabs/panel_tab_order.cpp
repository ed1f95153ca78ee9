/*
 * Rebuilds the full id list in one pass over the stored order.
 */
#include "ui/tabs/panel_tab_order.h"

#include <QSet>

namespace nuvero::ui {

QList<qint64> merge_visible_panel_order(const QList<qint64>& all_ids, const QList<qint64>& new_visible_ids) {
    const QSet<qint64> visible(new_visible_ids.cbegin(), new_visible_ids.cend());
    QList<qint64> order;
    order.reserve(all_ids.size());
    qsizetype next = 0;
    for (const qint64 id : all_ids) {
        // Stored 1, 2, 3, 4 with new 3, 1 gives 3, 2, 1, 4.
        if (visible.contains(id) && next < new_visible_ids.size()) {
            order.append(new_visible_ids[next++]);
        } else {
            order.append(id);
        }
    }
    return order;
}

}  // namespace nuvero::ui
