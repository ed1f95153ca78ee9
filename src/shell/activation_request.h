#pragma once
// The secondary's side of the activation channel: one connection carries one request, the bare bytes with
// no length and no terminator; the primary answers the bare bytes "OK" and disconnects.

#include <QByteArray>
#include <QString>

namespace nuvero::shell {

inline const QByteArray ACTIVATION_REQUEST = QByteArrayLiteral("ACTIVATE");
inline const QByteArray STARTUP_NOOP_REQUEST = QByteArrayLiteral("STARTUP_NOOP");
inline const QByteArray ACTIVATION_ACK = QByteArrayLiteral("OK");

inline constexpr int ACTIVATION_SEND_ATTEMPTS = 20;
inline constexpr int ACTIVATION_CONNECT_TIMEOUT_MS = 100;
inline constexpr int ACTIVATION_WRITE_TIMEOUT_MS = 200;
inline constexpr int ACTIVATION_ANSWER_TIMEOUT_MS = 300;
inline constexpr int ACTIVATION_RETRY_PAUSE_MS = 50;

struct ActivationAttempt {
    bool acknowledged = false;
    QString error;  // the socket's error text when not acknowledged (may be empty)
};

// One blocking attempt: connect, write the request, wait for exactly "OK". Needs a Qt core application.
ActivationAttempt send_activation_request_once(const QString& server_name, const QByteArray& request);

}  // namespace nuvero::shell
