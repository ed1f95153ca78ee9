#pragma once
// Panels (table "tabs"). Positions are 1-based and kept dense by every operation that removes or
// reorders panels; new panels go to the end. Names and counts are checked before the database is opened.

#include "model/button_images.h"
#include "model/records.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

namespace nuvero::store {

// All panels ordered by position.
QList<model::Panel> get_tabs();

// Creates a panel at the end with `button_count` (1..24) empty slots; returns its identifier.
qint64 create_tab(const QString& name, int button_count);

// Creates a panel at the end and fills its first slots from `template_buttons`: maps with "name",
// "action_type" and "action_value", at least one and at most `button_count`. Each filled slot gets the
// official image of its action (favicons allowed), else the template marker. Either the whole panel is
// created or nothing: a failure leaves neither rows nor pictures.
qint64 create_tab_from_template(const model::ButtonImages& images, const QString& name, int button_count,
                                const QVariantList& template_buttons);
// The same for the payloads the panel templates produce.
qint64 create_tab_from_template(const model::ButtonImages& images, const QString& name, int button_count,
                                const QList<QVariantMap>& template_buttons);

// Renames a panel; an unknown identifier changes nothing.
void rename_tab(qint64 tab_id, const QString& name);

// Deletes a panel with its slots and their actions, then renumbers the others 1..n. False when unknown.
bool delete_tab(qint64 tab_id);

// Puts the panels in the order of `tab_ids`, which must name every panel exactly once.
void reorder_tabs(const QList<qint64>& tab_ids);
// The same for identifiers from a loosely typed source (numbers or decimal text).
void reorder_tabs(const QVariantList& tab_ids);

}  // namespace nuvero::store
