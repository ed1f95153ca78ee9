#include "backup/credential_masking.h"

#include <QRegularExpression>

namespace nuvero::backup {

QString mask_credentials(const QString& text) {
    // The key (maybe inside quotes), blanks, ':' or '=', blanks, then a quoted value taken whole or a bare
    // one up to ',', '}' or a blank.
    static const QRegularExpression named(
        QStringLiteral(R"re((access_token|refresh_token|id_token|client_secret|authorization)"?\s*[:=]\s*)re"
                       R"re(("(?:[^"\\]|\\.)*"?|(?:bearer\s+)?[^,}\s]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"re((bearer\s+)[^\s,;"'}]+)re"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = named.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        masked += text.mid(last, match.capturedStart() - last);
        masked += match.captured(1) + QStringLiteral("=<redacted>");
        last = match.capturedEnd();
    }
    masked += text.mid(last);
    masked.replace(bearer, QStringLiteral("\\1<redacted>"));
    return masked;
}

QString masked_error_body(const QByteArray& body) {
    return mask_credentials(QString::fromUtf8(body)).left(MAX_LOGGED_BODY_CHARS);
}

}  // namespace nuvero::backup
