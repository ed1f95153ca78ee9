#pragma once
// The installation's permanent identity, kept in identity.json in the data folder.

#include <QJsonObject>
#include <QString>

namespace nuvero::shell {

inline const QString IDENTITY_FILE_NAME = QStringLiteral("identity.json");
inline const QString DEFAULT_DEVICE_NAME = QStringLiteral("Meu computador");

QString identity_path();

// Reads identity.json, or creates it on the first start. A file that is not a readable identity record
// (cut short by a power failure, say) is moved aside with one error line and a new identity is created.
// Throws std::runtime_error when the folders or the new file cannot be written.
QJsonObject load_or_create_identity();

}  // namespace nuvero::shell
