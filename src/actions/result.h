#pragma once
// Result records shared by every action kind and the button result that sums up one press. They are
// ordered JSON objects because the phone receives them as they are, with a fixed member order:
// status, message, error, then any extras.

#include "model/records.h"
#include "shell/ordered_json.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::actions {

inline const QString STATUS_SUCCESS = QStringLiteral("success");
inline const QString STATUS_FAILED = QStringLiteral("failed");
inline const QString STATUS_INVALID = QStringLiteral("invalid");

// Each extra member (of an object) is merged in after "error"; an extra named like a fixed member
// replaces its value in place.
shell::OrderedJson success(const QString& message = {},
                           const shell::OrderedJson& extra = shell::OrderedJson::object());
// "error" holds the error's text when one is given, else null.
shell::OrderedJson failed(const QString& message, const std::optional<QString>& error = std::nullopt,
                          const shell::OrderedJson& extra = shell::OrderedJson::object());
shell::OrderedJson invalid(const QString& message,
                           const shell::OrderedJson& extra = shell::OrderedJson::object());

// A result is present (an object) and its status is "success".
bool is_success(const shell::OrderedJson& result);
// The status of a result, or an empty text when it has none.
QString result_status(const shell::OrderedJson& result);

// "Falha ao executar botao", "Botao invalido" or "Botao executado".
QString result_message(const QString& status);

// One executed action: action_id, action_type and position in front of the action's result record.
shell::OrderedJson action_result_entry(const model::Action& action, const shell::OrderedJson& result);

// "failed" when any entry failed, else "invalid" when any is invalid, else "success".
QString button_status(const QList<shell::OrderedJson>& entries);

// The result of a whole press: status, button_id, message, actions. Without entries it is
// invalid("Nenhuma acao valida") with button_id.
shell::OrderedJson button_result(qint64 button_id, const QList<shell::OrderedJson>& entries);

// The result of a press that had nothing to run: invalid("Nenhuma acao encontrada") with button_id.
shell::OrderedJson nothing_to_run_result(qint64 button_id);

// The result of a press whose execution broke down (store unreadable, an unexpected error):
// failed("Falha ao executar botao", error) with button_id.
shell::OrderedJson execution_error_result(qint64 button_id, const QString& error);

}  // namespace nuvero::actions
