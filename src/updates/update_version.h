#pragma once
// Release versions: an optional "v", major, optional ".minor" and ".patch", and an ignored suffix after
// "-" or "+". Compared as (major, minor, patch).

#include <QString>

#include <array>

namespace nuvero::updates {

using SemanticVersion = std::array<qint64, 3>;

// Raises UpdateCheckError "Versao semantica invalida: {value}" for a text of another form.
SemanticVersion parse_semantic_version(const QString& value);

}  // namespace nuvero::updates
