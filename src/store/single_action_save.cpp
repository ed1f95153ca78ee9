/*
 * Checks a single action and makes it the whole content of a button. save_single_action opens its
 * own connection and transaction, while write_single_action joins the caller's and leaves commit
 * and rollback to it. Both run the same check before they write.
 */
#include "store/single_action_save.h"

#include "model/action_types.h"
#include "model/validation_error.h"
#include "store/button_rows.h"
#include "store/transaction.h"

namespace nuvero::store {

using namespace Qt::StringLiterals;

void check_single_action(const model::Action& action, const QString& name) {
    // Type, name and value are tested in this order, and the first failure decides the message. An
    // absent value counts as blank. Trimming serves only the test, so the name is stored with its
    // outer spaces.
    if (!model::VALID_ACTION_TYPES.contains(action.type))
        throw model::ValidationError(u"Tipo de acao invalido"_s);
    if (name.trimmed().isEmpty()) throw model::ValidationError(u"Nome do botao nao pode ser vazio"_s);
    if (action.value.value_or(QString()).trimmed().isEmpty()) {
        throw model::ValidationError(u"Valor da acao nao pode ser vazio"_s);
    }
}

void write_single_action(Connection& connection, qint64 button_id, const model::Action& action,
                         const QString& name, const std::optional<QString>& icon) {
    check_single_action(action, name);
    write_button_actions(connection, button_id, name, icon, {action});
}

void save_single_action(qint64 button_id, const model::Action& action, const QString& name,
                        const std::optional<QString>& icon) {
    check_single_action(action, name);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    write_button_actions(connection, button_id, name, icon, {action});
    transaction.commit();
}

}  // namespace nuvero::store
