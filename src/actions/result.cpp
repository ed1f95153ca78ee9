/*
 * Builds the records that actions return and folds those of one press into a single button result.
 * The three outcome functions share make_record, which fixes the member order. Each action's
 * record is then wrapped by action_result_entry, and button_result derives the overall status and
 * message from the list of entries. The status member links these steps: it is read back through
 * result_status, which tolerates records that lack it.
 */
#include "actions/result.h"

namespace nuvero::actions {

using namespace Qt::StringLiterals;
using shell::OrderedJson;

namespace {

const QString STATUS_KEY = u"status"_s;
const QString MESSAGE_KEY = u"message"_s;
const QString ERROR_KEY = u"error"_s;
const QString BUTTON_ID_KEY = u"button_id"_s;

// Insertion order is the order the phone sees, so the fixed members go in before the extras. An
// extra that is not an object is ignored.
OrderedJson make_record(const QString& status, const QString& message, const OrderedJson& error,
                        const OrderedJson& extra) {
    OrderedJson record = OrderedJson::object();
    record.insert(STATUS_KEY, status);
    record.insert(MESSAGE_KEY, message);
    record.insert(ERROR_KEY, error);
    if (extra.kind() == OrderedJson::Kind::Object) {
        for (const QString& key : extra.keys()) record.insert(key, extra.value(key));
    }
    return record;
}

OrderedJson with_button_id(qint64 button_id) {
    OrderedJson extra = OrderedJson::object();
    extra.insert(BUTTON_ID_KEY, button_id);
    return extra;
}

}  // namespace

OrderedJson success(const QString& message, const OrderedJson& extra) {
    return make_record(STATUS_SUCCESS, message, nullptr, extra);
}

OrderedJson failed(const QString& message, const std::optional<QString>& error, const OrderedJson& extra) {
    return make_record(STATUS_FAILED, message, error ? OrderedJson(*error) : OrderedJson(), extra);
}

OrderedJson invalid(const QString& message, const OrderedJson& extra) {
    return make_record(STATUS_INVALID, message, nullptr, extra);
}

// Yields an empty text for a non-object or a status that is not a string, so callers can compare
// without checking the kind first.
QString result_status(const OrderedJson& result) {
    if (result.kind() != OrderedJson::Kind::Object) return {};
    const OrderedJson status = result.value(STATUS_KEY);
    return status.kind() == OrderedJson::Kind::String ? status.to_string() : QString();
}

bool is_success(const OrderedJson& result) {
    return result_status(result) == STATUS_SUCCESS;
}

QString result_message(const QString& status) {
    if (status == STATUS_FAILED) return u"Falha ao executar botao"_s;
    if (status == STATUS_INVALID) return u"Botao invalido"_s;
    // Any status other than failed or invalid gets this text, an empty one included.
    return u"Botao executado"_s;
}

OrderedJson action_result_entry(const model::Action& action, const OrderedJson& result) {
    OrderedJson entry = OrderedJson::object();
    entry.insert(u"action_id"_s, action.id);
    entry.insert(u"action_type"_s, action.type);
    entry.insert(u"position"_s, action.position);
    // A result that is not an object adds nothing, leaving an entry with just the three action
    // members and no status.
    if (result.kind() == OrderedJson::Kind::Object) {
        for (const QString& key : result.keys()) entry.insert(key, result.value(key));
    }
    return entry;
}

QString button_status(const QList<OrderedJson>& entries) {
    bool any_invalid = false;
    for (const OrderedJson& entry : entries) {
        const QString status = result_status(entry);
        // A failure outranks everything, so the search can stop here, while an invalid entry is
        // only remembered because a later one may have failed: invalid, success, failed gives
        // failed.
        if (status == STATUS_FAILED) return STATUS_FAILED;
        if (status == STATUS_INVALID) any_invalid = true;
    }
    return any_invalid ? STATUS_INVALID : STATUS_SUCCESS;
}

OrderedJson button_result(qint64 button_id, const QList<OrderedJson>& entries) {
    // Must come before button_status, which answers success for an empty list.
    if (entries.isEmpty()) return invalid(u"Nenhuma acao valida"_s, with_button_id(button_id));
    const QString status = button_status(entries);
    OrderedJson actions = OrderedJson::array();
    for (const OrderedJson& entry : entries) actions.append(entry);

    // Built by hand, not through make_record: button_id comes second and there is no error member,
    // since errors stay in the individual entries.
    OrderedJson result = OrderedJson::object();
    result.insert(STATUS_KEY, status);
    result.insert(BUTTON_ID_KEY, button_id);
    result.insert(MESSAGE_KEY, result_message(status));
    result.insert(u"actions"_s, actions);
    return result;
}

OrderedJson nothing_to_run_result(qint64 button_id) {
    return invalid(u"Nenhuma acao encontrada"_s, with_button_id(button_id));
}

OrderedJson execution_error_result(qint64 button_id, const QString& error) {
    return failed(result_message(STATUS_FAILED), error, with_button_id(button_id));
}

}  // namespace nuvero::actions
