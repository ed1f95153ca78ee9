#pragma once
// The secondary's side of the activation channel: one connection carries one request, the bare bytes with
// no length and no terminator; the primary answers the bare bytes "OK" and disconnects.
// A restore request is "RESTORE_BACKUP " + the archive's absolute path in UTF-8 + "\n"; the primary answers
// once the restore has ended: "OK", or "ERROR " + the message in UTF-8.

#include <QByteArray>
#include <QString>

namespace nuvero::shell {

inline const QByteArray ACTIVATION_REQUEST = QByteArrayLiteral("ACTIVATE");
inline const QByteArray STARTUP_NOOP_REQUEST = QByteArrayLiteral("STARTUP_NOOP");
inline const QByteArray ACTIVATION_ACK = QByteArrayLiteral("OK");
inline const QByteArray RESTORE_BACKUP_REQUEST_PREFIX = QByteArrayLiteral("RESTORE_BACKUP ");
inline const QByteArray RESTORE_ERROR_PREFIX = QByteArrayLiteral("ERROR ");
// A request longer than this is not one of ours (a path is far shorter).
inline constexpr qsizetype MAX_ACTIVATION_REQUEST_BYTES = 16384;
// How long a secondary waits for the running Studio to finish a restore it handed over.
inline constexpr int RESTORE_ANSWER_TIMEOUT_MS = 10 * 60 * 1000;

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

struct RestoreHandover {
    bool delivered = false;  // the running Studio took the request and answered
    bool succeeded = false;
    QString message;  // the restore's error message, or why the request did not get through
};

// Hands a restore to the running Studio and waits for its outcome. Needs a Qt core application.
RestoreHandover send_restore_request(const QString& server_name, const QString& archive_path,
                                     int answer_timeout_ms = RESTORE_ANSWER_TIMEOUT_MS);

}  // namespace nuvero::shell
