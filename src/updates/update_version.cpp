/*
 * Matches the whole trimmed text against one anchored pattern and converts its digit groups, so a
 * text either gives a complete version or raises UpdateCheckError.
 */
#include "updates/update_version.h"

#include "updates/update_error.h"

#include <QRegularExpression>

namespace nuvero::updates {

SemanticVersion parse_semantic_version(const QString& value) {
    static const QRegularExpression form(
        QStringLiteral("^v?(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:[-+][A-Za-z0-9.\\-]*)?$"));
    const QString text = value.trimmed();
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) throw UpdateCheckError(QStringLiteral("Versao semantica invalida: %1").arg(value));
    SemanticVersion version{0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        const QString digits = match.captured(part + 1);
        // A part left out keeps its zero: "v2.1" gives {2, 1, 0} and "3-beta" gives {3, 0, 0}.
        if (digits.isEmpty()) continue;
        bool ok = false;
        version[std::size_t(part)] = digits.toLongLong(&ok);
        // Absurdly long digit runs are not a version anyone released.
        if (!ok) throw UpdateCheckError(QStringLiteral("Versao semantica invalida: %1").arg(value));
    }
    return version;
}

}  // namespace nuvero::updates
