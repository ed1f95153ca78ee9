#pragma once
// The system_action action kind: lock the session, sign out or shut down. Signing out and shutting down
// can lose unsaved work, so they run only when the press says its user confirmed them.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

inline const QString SOURCE_STUDIO = QStringLiteral("studio");
inline const QString SOURCE_ANDROID = QStringLiteral("android");

// Logs the request, refuses a value other than lock, logoff and shutdown ("Ação de sistema inválida",
// invalid) and an unconfirmed logoff or shutdown ("Confirmação obrigatória", invalid). Running them is not
// available on this desktop yet, so an accepted request answers a failed result that says so. Every result
// carries "system_action" (the trimmed value). Never throws.
shell::OrderedJson execute_system_action(const QString& value, const QString& source = SOURCE_STUDIO,
                                         bool confirmed = false);

}  // namespace nuvero::actions
