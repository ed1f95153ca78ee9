#pragma once
// The stored argument tokens of a program target turned into the argument list its program receives.
// Tokens come from a shortcut's argument string split at blanks outside quotes, with the quotes kept, so a
// program started from the shortcut would have read them by the Windows command-line rules. The same
// rules are applied here, token by token, so no literal quote reaches the program and each token stays
// one argument.

#include <QString>
#include <QStringList>

namespace nuvero::actions {

// One token read by the command-line rules: quotes group and are removed, 2n backslashes before a quote
// become n, 2n+1 backslashes before a quote become n and a literal quote, "" inside quotes is a literal
// quote, other backslashes are literal. Blanks stay (the token is one argument whatever it holds).
QString windows_command_line_argument(const QString& token);

QStringList program_arguments(const QStringList& tokens);

// The executable file name a token or a path names: blanks and surrounding double quotes trimmed, the last
// component after "/" or "\", case-folded. "" when nothing is left.
QString executable_name_of(const QString& token);

}  // namespace nuvero::actions
