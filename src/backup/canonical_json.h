#pragma once
// Canonical JSON of the archive's members (UTF-8, keys sorted, no blanks, non-ASCII written as itself) and
// the strict reading of a member as a JSON object.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace nuvero::backup {

QByteArray canonical_json_bytes(const QJsonValue& value);
QByteArray canonical_json_bytes(const QJsonObject& value);

// The bytes as a UTF-8 JSON document whose top level is an object; otherwise BackupArchiveError
// "{label} inválido.".
QJsonObject parse_json_object(const QByteArray& data, const QString& label);

// Lower-case hexadecimal SHA-256 of the bytes.
QString sha256_hex(const QByteArray& data);

// SHA-256 of the e-mail trimmed and case-folded, as lower-case hexadecimal.
QString hash_email(const QString& email);

}  // namespace nuvero::backup
