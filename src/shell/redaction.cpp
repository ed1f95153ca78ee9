/*
 * Replaces secret values in text with a fixed mark, and finds where a secret cut off by the end of
 * the text begins, so that callers can hold that part back.
 */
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
    // Name and separators are put back, so access_token=abc becomes access_token=<redacted>.
    masked.replace(named_secret, QStringLiteral("\\1\\2") + REDACTED);
    masked.replace(bearer, QStringLiteral("\\1") + REDACTED);
    return masked;
}

qsizetype unfinished_secret_start(const QString& text) {
    // Separators and value may be missing here, and \z ties the match to the end: "x
    // authorization: bea" gives 2.
    static const QRegularExpression unfinished(
        QStringLiteral(R"((?:access_token|refresh_token|id_token|client_secret)['"\s:=]*[^,'"\s}]*\z)"
                       R"(|authorization:\s*(?:bearer\s*[^,\s]*|b(?:e(?:a(?:r(?:e)?)?)?)?)\z)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = unfinished.match(text);
    return match.hasMatch() ? match.capturedStart() : -1;
}

}  // namespace nuvero::shell
