/*
 * Finds names made of letters, digits and underscores between braces, to fill them in or to list
 * them. Both public functions walk the text from left to right and ask the same helper where a
 * placeholder ends, so they agree on what counts as one.
 */
#include "ui/i18n/placeholders.h"

namespace nuvero::ui {

namespace {

bool is_name_character(QChar character) {
    return character.isLetterOrNumber() || character == u'_';
}

// The end (index of '}') of a placeholder starting at `open`, or -1 when the brace opens none.
qsizetype placeholder_end(const QString& text, qsizetype open) {
    qsizetype position = open + 1;
    while (position < text.size() && is_name_character(text.at(position))) ++position;
    // Rejects "{}", a name that runs to the end of the text, and one stopped by another character,
    // as in "{a b}".
    if (position == open + 1 || position >= text.size() || text.at(position) != u'}') return -1;
    return position;
}

}  // namespace

QString fill_placeholders(const QString& text, const TextFields& fields) {
    if (fields.isEmpty()) return text;
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(u'{', position);
        if (open < 0) break;
        const qsizetype close = placeholder_end(text, open);
        if (close < 0) {
            // Copies up to and including the lone brace and resumes right behind it, so in
            // "{{count}" the second brace still opens a placeholder.
            result += QStringView(text).mid(position, open + 1 - position);
            position = open + 1;
            continue;
        }
        result += QStringView(text).mid(position, open - position);
        // For "{count}" at index 0, close is 6 and the name is 6 - 0 - 1 = 5 characters long.
        const QString name = text.mid(open + 1, close - open - 1);
        const auto field = fields.constFind(name);
        if (field != fields.cend()) {
            result += *field;
        } else {
            result += QStringView(text).mid(open, close + 1 - open);
        }
        position = close + 1;
    }
    result += QStringView(text).mid(position);
    return result;
}

QStringList placeholder_names(const QString& text) {
    QStringList names;
    qsizetype position = 0;
    while ((position = text.indexOf(u'{', position)) >= 0) {
        const qsizetype close = placeholder_end(text, position);
        if (close < 0) {
            ++position;
            continue;
        }
        const QString name = text.mid(position + 1, close - position - 1);
        if (!names.contains(name)) names.append(name);
        position = close + 1;
    }
    return names;
}

}  // namespace nuvero::ui
