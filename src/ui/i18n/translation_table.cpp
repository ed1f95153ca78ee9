/*
 * Turns JSON grouped by key into nested hashes grouped by language, and serves lookups from them.
 * from_json does not throw on bad content: it notes each fault in problems_ and keeps the other
 * texts. The first call of translation_table registers the resource, reads and parses it and logs
 * the problems; after that the table is only read.
 */
#include "ui/i18n/translation_table.h"

#include "shell/logging.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

// Resources of a static library are only linked in when something names their initialiser.
static void init_translation_resource() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // nuvero::ui.
    Q_INIT_RESOURCE(nuvero_ui_i18n);
}

namespace nuvero::ui {

TranslationTable TranslationTable::from_json(const QByteArray& json) {
    TranslationTable table;
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        table.problems_.append(QStringLiteral("invalid JSON at offset %1: %2")
                                   .arg(parse_error.offset)
                                   .arg(parse_error.errorString()));
        return table;
    }
    if (!document.isObject()) {
        table.problems_.append(QStringLiteral("the table is not a JSON object"));
        return table;
    }
    const QJsonObject entries = document.object();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (!entry.value().isObject()) {
            table.problems_.append(QStringLiteral("%1: not an object of texts").arg(entry.key()));
            continue;
        }
        const QJsonObject texts = entry.value().toObject();
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            if (!text.value().isString()) {
                table.problems_.append(QStringLiteral("%1 (%2): not a text").arg(entry.key(), text.key()));
                continue;
            }
            // The language's hash is created by its first text, so languages() names no language
            // without one. An entry "a.b" holding {"en": "Save", "pt-BR": 5} stores the en text
            // and reports "a.b (pt-BR): not a text".
            table.texts_[text.key()].insert(entry.key(), text.value().toString());
        }
    }
    return table;
}

// An empty string in the table counts as found and is returned as such; nothing is returned only
// when the language or the key is absent.
std::optional<QString> TranslationTable::text(const QString& language, const QString& key) const {
    const auto texts = texts_.constFind(language);
    if (texts == texts_.cend()) return std::nullopt;
    const auto found = texts->constFind(key);
    if (found == texts->cend()) return std::nullopt;
    return *found;
}

QStringList TranslationTable::keys(const QString& language) const {
    // An unknown language gives an empty list. The sort is needed because QHash iterates in no
    // particular order.
    QStringList keys = texts_.value(language).keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QStringList TranslationTable::languages() const {
    QStringList languages = texts_.keys();
    std::sort(languages.begin(), languages.end());
    return languages;
}

namespace {

TranslationTable load_compiled_table() {
    init_translation_resource();
    QFile file(TRANSLATIONS_RESOURCE);
    if (!file.open(QIODevice::ReadOnly)) {
        shell::print_error_line(QStringLiteral("[I18N] TRANSLATIONS_ERROR=") + file.errorString());
        // The empty table makes every lookup return nothing, and the program runs on.
        return {};
    }
    TranslationTable table = TranslationTable::from_json(file.readAll());
    for (const QString& problem : table.problems()) {
        shell::print_error_line(QStringLiteral("[I18N] TRANSLATIONS_ERROR=") + problem);
    }
    return table;
}

}  // namespace

const TranslationTable& translation_table() {
    static const TranslationTable table = load_compiled_table();
    return table;
}

}  // namespace nuvero::ui
