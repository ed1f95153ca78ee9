#include "shell/redaction.h"

#include <QRegularExpression>

namespace nuvero::shell {

QString redact_sensitive_values(const QString& text) {
    // A token name, then separators (quotes, blanks, ':' or '='), then the value up to a delimiter.
    static const QRegularExpression named_secret(
        QStringLiteral(R"((access_token|refresh_token|id_token|client_secret)(['"\s:=]+)([^,'"\s}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"((authorization:\s+bearer\s+)([^,\s]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(named_secret, QStringLiteral("\\1\\2") + REDACTED);
    masked.replace(bearer, QStringLiteral("\\1") + REDACTED);
    return masked;
}

}  // namespace nuvero::shell
