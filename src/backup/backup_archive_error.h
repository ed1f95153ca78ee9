#pragma once
// The error every check and step of the backup archive raises, with its fixed Portuguese message.

#include <QString>

#include <stdexcept>

namespace nuvero::backup {

class BackupArchiveError : public std::runtime_error {
public:
    explicit BackupArchiveError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Messages shared by several steps.
inline const QString ZIP_CORRUPT_MESSAGE = QStringLiteral("Arquivo ZIP corrompido.");
inline const QString CONFIGURATION_TOO_LARGE_MESSAGE =
    QStringLiteral("Configuração excede o limite permitido.");

}  // namespace nuvero::backup
