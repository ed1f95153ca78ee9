#pragma once
// Small start-up facts: how the Studio was launched and the process identity in the desktop shell.

#include <QString>
#include <QStringList>

namespace nuvero::shell {

inline const QString STARTUP_ARGUMENT = QStringLiteral("--startup");

// True when "--startup" is among the arguments after the program name (given when started at log-on).
bool is_startup_launch(const QStringList& arguments_without_program);

// The Windows shell groups a process's windows by this identifier; other desktops have no such call,
// so this returns false there without doing anything.
bool apply_windows_app_user_model_id(const QString& app_id);

// A reset switch is on when its variable, trimmed, is exactly "1".
bool is_switch_on(const char* variable);

}  // namespace nuvero::shell
