/*
 * Rewrites stored argument tokens as the plain arguments a program receives, and separately
 * reduces a token or path to a comparable file name.
 */
#include "actions/program_arguments.h"

#include <algorithm>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

QString windows_command_line_argument(const QString& token) {
    QString argument;
    bool in_quotes = false;
    qsizetype backslashes = 0;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar c = token.at(i);
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Only a quote decides what the backslashes counted so far mean, so they are held back
            // until here. Three before a quote give 3 / 2 = 1 backslash, and the odd one left
            // makes the quote literal.
            argument += QString(backslashes / 2, u'\\');
            if (backslashes % 2 == 1) {
                argument += u'"';
            } else if (in_quotes && i + 1 < token.size() && token.at(i + 1) == u'"') {
                // Skips the second quote and stays inside quotes: "a""b" becomes a"b.
                argument += u'"';
                ++i;
            } else {
                in_quotes = !in_quotes;
            }
            backslashes = 0;
            continue;
        }
        argument += QString(backslashes, u'\\');
        backslashes = 0;
        argument += c;
    }
    argument += QString(backslashes, u'\\');
    return argument;
}

QStringList program_arguments(const QStringList& tokens) {
    QStringList arguments;
    arguments.reserve(tokens.size());
    for (const QString& token : tokens) arguments.append(windows_command_line_argument(token));
    return arguments;
}

QString executable_name_of(const QString& token) {
    QString text = token.trimmed();
    while (text.startsWith(u'"')) text.remove(0, 1);
    while (text.endsWith(u'"')) text.chop(1);
    text = text.trimmed();
    // Without a separator both searches give -1, so mid(0) keeps the whole text.
    const qsizetype separator = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    return text.mid(separator + 1).toCaseFolded();
}

}  // namespace nuvero::actions
