#pragma once
// Named placeholders in window texts: "{count}" is replaced by the field named count.

#include <QHash>
#include <QString>
#include <QStringList>

namespace nuvero::ui {

using TextFields = QHash<QString, QString>;

// Replaces every "{name}" whose name is a field with that field's text, in one pass: a placeholder
// without a field and every other brace stay as they are, and braces inside field texts are never
// read as placeholders.
QString fill_placeholders(const QString& text, const TextFields& fields);

// The names of the placeholders in `text`, in order of appearance, each once.
QStringList placeholder_names(const QString& text);

}  // namespace nuvero::ui
