#pragma once
// The compiled-in table of window texts: for every dotted key, its pt-BR and en text.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::ui {

// Resource path of the table; the file maps each key to {"pt-BR": text, "en": text}.
inline const QString TRANSLATIONS_RESOURCE = QStringLiteral(":/nuvero/i18n/translations.json");

class TranslationTable {
public:
    // Parses the table's JSON text. Entries that are not an object of texts are skipped and named in
    // `problems`; a text that is not a JSON string is skipped the same way.
    static TranslationTable from_json(const QByteArray& json);

    // The text of `key` in `language`, or nothing when that language lacks the key.
    std::optional<QString> text(const QString& language, const QString& key) const;
    // Every key of `language`, sorted.
    QStringList keys(const QString& language) const;
    // The languages present in the table, sorted.
    QStringList languages() const;
    // What was wrong with the JSON text; empty for a sound table.
    const QStringList& problems() const { return problems_; }

private:
    QHash<QString, QHash<QString, QString>> texts_;  // language -> key -> text
    QStringList problems_;
};

// The table compiled into the Studio, loaded once (thread-safe). A damaged resource logs one line per
// problem and leaves the keys without a text, so they show as themselves.
const TranslationTable& translation_table();

}  // namespace nuvero::ui
