#pragma once
// Checks of icon pictures carried in an archive or read from disk for one: allowed extension, size,
// and a picture Qt can decode whose sides stay within MAX_ICON_DIMENSION.

#include <QByteArray>
#include <QString>

namespace nuvero::backup {

// Raises BackupArchiveError "Formato de ícone inválido." or "Conteúdo de ícone inválido.".
void validate_icon_bytes(const QString& name, const QByteArray& data);

// The file's bytes after the checks above; "Formato de ícone inválido." for an extension that is not
// allowed, "Ícone inválido ou excessivo." for a file that is not regular or is too large.
QByteArray read_valid_icon(const QString& path);

}  // namespace nuvero::backup
