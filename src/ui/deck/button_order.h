#pragma once
// Storing the slot order the deck shows after a tile was dragged to another slot. The deck shows at most
// the first 24 slots; slots behind them keep their relative order after the shown ones.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace nuvero::ui {

using LogLine = std::function<void(const QString& line)>;

// "[1, 2, 3]": the form id lists take in log lines.
QString format_id_list(const QList<qint64>& ids);

// The full order to store: the displayed ids followed by the panel's other ids in their stored order.
// Nothing when a displayed id is not among the stored ones.
std::optional<QList<qint64>> full_button_order(const QList<qint64>& stored_ids,
                                               const QList<qint64>& displayed_ids);

// Reads the panel's slots, logs the request ("[BUTTON_REORDER] PANEL_ID=...", "BEFORE=", "AFTER=",
// "PERSIST_REQUESTED=true"), stores the full order and logs "PERSIST_RESULT=success", or logs
// "PERSIST_RESULT=error visible_ids_not_in_panel" / "PERSIST_RESULT=error {type}: {message}" and
// returns false with the store unchanged. Never raises.
bool store_displayed_button_order(qint64 tab_id, const QList<qint64>& displayed_ids,
                                  const LogLine& log) noexcept;

// The panel's slot ids in position order, or nothing when the store cannot be read.
std::optional<QList<qint64>> stored_button_ids(qint64 tab_id) noexcept;

}  // namespace nuvero::ui
