#pragma once
// The system_action action kind: lock the session, sign out or shut down. Signing out and shutting down
// can lose unsaved work, so they run only when the press says its user confirmed them.

#include "platform/session_control.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

inline const QString SOURCE_STUDIO = QStringLiteral("studio");
inline const QString SOURCE_ANDROID = QStringLiteral("android");

// Logs the request, refuses a value other than lock, logoff and shutdown ("Ação de sistema inválida",
// invalid) and an unconfirmed logoff or shutdown ("Confirmação obrigatória", invalid), then asks
// `session_control` to act: success("Ação de sistema iniciada"), or failed("Falha ao executar ação de
// sistema", error) when the desktop refused or has no service for it. Without a session control nothing can
// run and the result is an honest failure that says so. Every result carries "system_action" (the trimmed
// value). Never throws.
shell::OrderedJson execute_system_action(const QString& value, const QString& source = SOURCE_STUDIO,
                                         bool confirmed = false,
                                         platform::SessionControl* session_control = nullptr);

}  // namespace nuvero::actions
