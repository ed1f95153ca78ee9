#pragma once
// Arguments of a classic program target.

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace nuvero::model {

// Absent gives no arguments; a one-element list counts as that element; a longer list keeps the text of
// each element, dropping blank ones (and is split like one element when a single one is left); text is split
// the Windows way (white space outside double quotes, quotes kept in the pieces, backslashes literal), and
// text with an unbalanced quote stays one piece.
QStringList normalize_args(const QJsonValue& args);
QStringList normalize_args(const QStringList& args);
QStringList split_windows_args(const QString& text);

}  // namespace nuvero::model
