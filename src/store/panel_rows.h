#pragma once
// Row-level helpers shared by the operations that create panels (inside their own transaction).

#include "model/records.h"
#include "store/connection.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// Inserts a panel at `position` (default: after the last panel) with `button_count` empty slots at
// positions 1..button_count. Returns the panel's identifier. The name and count must already be checked.
qint64 insert_panel(Connection& connection, const QString& name, int button_count,
                    std::optional<int> position = std::nullopt);

// Every panel ordered by position, then identifier.
QList<model::Panel> read_panels(Connection& connection);

// Identifiers of a panel's slots in position order.
QList<qint64> slot_ids_of_panel(Connection& connection, qint64 tab_id);

}  // namespace nuvero::store
