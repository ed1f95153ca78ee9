#pragma once
// Masks secret values (OAuth tokens, client secrets, bearer values) in diagnostic text.

#include <QString>

namespace nuvero::shell {

inline const QString REDACTED = QStringLiteral("<redacted>");

QString redact_sensitive_values(const QString& text);

// Where a secret that the end of `text` may still be cutting short begins (a token name whose value runs to
// the end, or an authorization header not yet past its value), or -1 when there is none. Text that is cut
// into pieces is cut before this point, so that the secret is masked once the rest of it arrives.
qsizetype unfinished_secret_start(const QString& text);

}  // namespace nuvero::shell
