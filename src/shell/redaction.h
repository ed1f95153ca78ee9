#pragma once
// Masks secret values (OAuth tokens, client secrets, bearer values) in diagnostic text.

#include <QString>

namespace nuvero::shell {

inline const QString REDACTED = QStringLiteral("<redacted>");

QString redact_sensitive_values(const QString& text);

}  // namespace nuvero::shell
