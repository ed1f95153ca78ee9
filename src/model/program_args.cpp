/*
 * Brings program arguments given as JSON or as a string list into one clean list without blank
 * entries. JSON lists are turned into texts and passed to the string list overload, and single
 * texts go to the splitter. A lone argument is split whichever way it arrives, so a list gives the
 * same result when stored and read again.
 */
#include "model/program_args.h"

#include "model/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvero::model {

namespace {

// Nested lists and objects are kept as compact JSON; a value without a scalar text becomes "",
// which non_blank later drops.
QString element_text(const QJsonValue& element) {
    if (element.isArray())
        return QString::fromUtf8(QJsonDocument(element.toArray()).toJson(QJsonDocument::Compact));
    if (element.isObject())
        return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
    return json_text::scalar_text(element).value_or(QString());
}

QStringList non_blank(const QStringList& pieces) {
    QStringList kept;
    for (const QString& piece : pieces) {
        if (!piece.trimmed().isEmpty()) kept.append(piece);
    }
    return kept;
}

}  // namespace

// For example, -a "b c" d gives three pieces: -a, "b c" with its quotes, and d.
QStringList split_windows_args(const QString& text) {
    const QString trimmed = text.trimmed();
    QStringList pieces;
    QString current;
    bool in_quotes = false;
    for (const QChar c : trimmed) {
        if (c == u'"') {
            in_quotes = !in_quotes;
            current += c;
        } else if (c.isSpace() && !in_quotes) {
            // A run of spaces leaves current empty, so it adds no piece.
            if (!current.isEmpty()) pieces.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // An open quote makes the split points unreliable, so the pieces gathered so far are discarded
    // and the whole text is returned.
    if (in_quotes) return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    if (!current.isEmpty()) pieces.append(current);
    return non_blank(pieces);
}

QStringList normalize_args(const QStringList& args) {
    // Blank elements go first, so a list left with one element is read the way the stored list will be read
    // back (a one-element list is split); otherwise ["a b", ""] would become two arguments after a reload.
    const QStringList kept = non_blank(args);
    if (kept.size() == 1) return split_windows_args(kept.front());
    return kept;
}

QStringList normalize_args(const QJsonValue& args) {
    if (args.isArray()) {
        const QJsonArray list = args.toArray();
        // The element is read again as a value of its own, so nested single lists unwrap: [["-a
        // -b"]] gives -a and -b.
        if (list.size() == 1) return normalize_args(list.first());
        QStringList texts;
        for (const QJsonValue& element : list) texts.append(element_text(element));
        return normalize_args(texts);
    }
    if (const auto text = json_text::scalar_text(args)) return split_windows_args(*text);
    return {};
}

}  // namespace nuvero::model
