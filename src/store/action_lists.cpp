/*
 * Checks a list of button actions and returns fresh records for saving. Both overloads test the
 * size first, then run the entries in order through checked_entry, so untyped maps and typed
 * records meet the same rules. The first failure throws, and no partial list gets out.
 */
#include "store/action_lists.h"

#include "model/action_validity.h"
#include "model/validation_error.h"
#include "store/variant_records.h"

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

const QString INVALID_ACTION = u"Acao invalida"_s;

void check_list_size(qsizetype size) {
    if (size == 0) throw model::ValidationError(u"A lista de acoes nao pode estar vazia"_s);
    if (size > MAX_BUTTON_ACTIONS) throw model::ValidationError(u"Limite de acoes do botao atingido"_s);
}

model::Action checked_entry(const QString& type, const QString& value) {
    // Tested before the general validity check, so a nested macro gets its own message.
    if (type == u"macro"_s) throw model::ValidationError(u"Macro nao pode conter outra macro"_s);
    // Only type and value are filled in; other fields of a typed entry do not carry over.
    model::Action action;
    action.type = type;
    // Trimmed before the check, so the text that is validated is the text that is returned.
    action.value = value.trimmed();
    if (!model::is_valid_action(action)) throw model::ValidationError(INVALID_ACTION);
    return action;
}

}  // namespace

QList<model::Action> validate_action_list(const QVariantList& actions) {
    check_list_size(actions.size());
    QList<model::Action> checked;
    for (const QVariant& entry : actions) {
        const std::optional<QVariantMap> map = variant_as_map(entry);
        if (!map.has_value()) throw model::ValidationError(INVALID_ACTION);
        const std::optional<QString> type = variant_text(map->value(u"type"_s));
        const std::optional<QString> value = variant_text(map->value(u"value"_s));
        if (!type.has_value() || !value.has_value()) throw model::ValidationError(INVALID_ACTION);
        checked.append(checked_entry(*type, *value));
    }
    return checked;
}

QList<model::Action> validate_action_list(const QList<model::Action>& actions) {
    check_list_size(actions.size());
    QList<model::Action> checked;
    // A record without a value is checked as if it had empty text.
    for (const model::Action& entry : actions)
        checked.append(checked_entry(entry.type, entry.value.value_or(QString())));
    return checked;
}

}  // namespace nuvero::store
