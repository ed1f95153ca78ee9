#include "shell/activation_request.h"

#include <QElapsedTimer>
#include <QLocalSocket>

namespace nuvero::shell {

namespace {

// Qt reports "Unknown error" when nothing went wrong; that is no reason worth keeping.
QString error_text(const QLocalSocket& socket) {
    return socket.error() == QLocalSocket::UnknownSocketError ? QString() : socket.errorString();
}

}  // namespace

ActivationAttempt send_activation_request_once(const QString& server_name, const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(server_name);
    if (!socket.waitForConnected(ACTIVATION_CONNECT_TIMEOUT_MS)) return {false, error_text(socket)};

    socket.write(request);
    if (!socket.waitForBytesWritten(ACTIVATION_WRITE_TIMEOUT_MS) && socket.bytesToWrite() > 0) {
        const QString error = error_text(socket);
        socket.abort();
        return {false, error};
    }

    // The answer may come in pieces; wait for it within one overall time limit.
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (answer.size() < ACTIVATION_ACK.size()) {
        answer += socket.readAll();
        if (answer.size() >= ACTIVATION_ACK.size()) break;
        const qint64 left = ACTIVATION_ANSWER_TIMEOUT_MS - waited.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) {
            answer += socket.readAll();
            break;
        }
    }
    if (answer == ACTIVATION_ACK) {
        socket.disconnectFromServer();
        return {true, {}};
    }
    const QString error =
        answer.isEmpty() ? error_text(socket) : QStringLiteral("resposta inesperada do Studio em execução");
    socket.abort();
    return {false, error};
}

}  // namespace nuvero::shell
