#pragma once
// What the pairing QR code carries: where the phone finds the Studio and the code that lets it pair.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace nuvero::ui {

inline const QString PAIRING_PAYLOAD_TYPE = QStringLiteral("remotecontrol_pair");

// {"type": "remotecontrol_pair", "host": ..., "port": <number>, "pair_code": ...}: members in this order,
// separators ", " and ": ", every non-ASCII character escaped, so the text is plain ASCII.
QByteArray pairing_payload(const QString& host, quint16 port, const QString& pair_code);

}  // namespace nuvero::ui
