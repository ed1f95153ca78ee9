#include "ui/deck/button_order.h"

#include "store/buttons.h"
#include "ui/deck/error_description.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

QString format_id_list(const QList<qint64>& ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids) parts.append(QString::number(id));
    return u'[' + parts.join(u", "_s) + u']';
}

std::optional<QList<qint64>> full_button_order(const QList<qint64>& stored_ids,
                                               const QList<qint64>& displayed_ids) {
    const QSet<qint64> stored(stored_ids.cbegin(), stored_ids.cend());
    const QSet<qint64> displayed(displayed_ids.cbegin(), displayed_ids.cend());
    for (const qint64 id : displayed_ids) {
        if (!stored.contains(id)) return std::nullopt;
    }
    QList<qint64> order = displayed_ids;
    for (const qint64 id : stored_ids) {
        if (!displayed.contains(id)) order.append(id);
    }
    return order;
}

std::optional<QList<qint64>> stored_button_ids(qint64 tab_id) noexcept {
    try {
        QList<qint64> ids;
        for (const model::Button& button : store::get_buttons(tab_id)) ids.append(button.id);
        return ids;
    } catch (...) {
        return std::nullopt;
    }
}

bool store_displayed_button_order(qint64 tab_id, const QList<qint64>& displayed_ids,
                                  const LogLine& log) noexcept {
    try {
        const QList<qint64> stored = [&] {
            QList<qint64> ids;
            for (const model::Button& button : store::get_buttons(tab_id)) ids.append(button.id);
            return ids;
        }();
        log(u"[BUTTON_REORDER] PANEL_ID=%1"_s.arg(tab_id));
        log(u"[BUTTON_REORDER] BEFORE="_s + format_id_list(stored));
        log(u"[BUTTON_REORDER] AFTER="_s + format_id_list(displayed_ids));
        log(u"[BUTTON_REORDER] PERSIST_REQUESTED=true"_s);
        const std::optional<QList<qint64>> order = full_button_order(stored, displayed_ids);
        if (!order.has_value()) {
            log(u"[BUTTON_REORDER] PERSIST_RESULT=error visible_ids_not_in_panel"_s);
            return false;
        }
        store::reorder_buttons(tab_id, *order);
        log(u"[BUTTON_REORDER] PERSIST_RESULT=success"_s);
        return true;
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        try {
            log(u"[BUTTON_REORDER] PERSIST_RESULT=error %1: %2"_s.arg(error.type, error.message));
        } catch (...) {
        }
        return false;
    }
}

}  // namespace nuvero::ui
