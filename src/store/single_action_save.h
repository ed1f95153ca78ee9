#pragma once
// The save shared by every single-action configure operation and by panel templates: the button gets
// `name` (as given) and `icon`, and `action` becomes its only action. Refuses an unknown action type
// ("Tipo de acao invalido"), a blank name ("Nome do botao nao pode ser vazio") and a blank value
// ("Valor da acao nao pode ser vazio") before touching the database.

#include "model/records.h"
#include "store/connection.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

void check_single_action(const model::Action& action, const QString& name);

// Inside the caller's transaction. An unknown button fails on the foreign key of the action row.
void write_single_action(Connection& connection, qint64 button_id, const model::Action& action,
                         const QString& name, const std::optional<QString>& icon);

// Checks, then saves in a transaction of its own.
void save_single_action(qint64 button_id, const model::Action& action, const QString& name,
                        const std::optional<QString>& icon);

}  // namespace nuvero::store
