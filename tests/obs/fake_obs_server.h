/*
 * Plays the server side of the obs-websocket handshake on a local port, so client code can run
 * against real sockets. New connections go to accept, which sends the opening message and routes
 * later text to receive, where the op number separates an Identify from a request. Settings are
 * read when a message is handled, so a test sets them before the step they affect. Everything runs
 * on the thread that owns the object, so replies go out only while that thread processes events.
 */
#pragma once
// A scripted obs-websocket 5 server on 127.0.0.1 for the client's tests: it says Hello, checks the
// Identify's authentication string like OBS does (closing with 4009 when it is wrong), and answers
// requests from a table. It can also interleave events and foreign responses, keep sending events
// without ever answering, or say something that is not a Hello.

#include "obs/obs_authentication.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <memory>

namespace nuvero::obs::testing {

// The defaults describe a success without data, so a test changes only what it cares about.
struct FakeResponse {
    bool result = true;
    int code = 100;
    QString comment;
    QJsonObject data;
};

class FakeObsServer {
public:
    QString password = QStringLiteral("segredo");
    // An empty salt or challenge is left out of the Hello, yet still enters the expected string as
    // empty text.
    QString salt = QStringLiteral("lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI=");
    QString challenge = QStringLiteral("+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=");
    // A negative value leaves rpcVersion out of the Hello; 0 is still sent.
    int rpc_version = 1;
    // When false, the Hello has no authentication member and an Identify is accepted whatever it
    // carries.
    bool offer_authentication = true;
    // Sent instead of the Hello when set.
    QString first_message;
    // Before each response: this many events and one response to another request.
    int events_before_response = 0;
    bool foreign_response_first = false;
    // Never answers requests; sends an event every few milliseconds instead.
    bool chatty_and_silent = false;
    // Keyed by request type; a type without an entry gets the default success.
    QMap<QString, FakeResponse> responses;

    // Every request received: its type and data.
    QList<QPair<QString, QJsonObject>> requests;
    // Counts rejected Identify messages too, because it rises before the check.
    int identify_count = 0;

    FakeObsServer() : server_(QStringLiteral("fake-obs"), QWebSocketServer::NonSecureMode) {
        // Port 0 lets the system choose a free port, which port() then reports, so parallel runs
        // do not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] { accept(); });
        QObject::connect(&chatter_, &QTimer::timeout, &server_, [this] {
            for (QWebSocket* socket : sockets_) send(socket, event());
        });
        chatter_.setInterval(5);
    }
    // abort drops each connection without a closing handshake, and the sockets are deleted while
    // server_, their parent, still lives.
    ~FakeObsServer() {
        chatter_.stop();
        for (QWebSocket* socket : sockets_) socket->abort();
        qDeleteAll(sockets_);
    }

    int port() const { return server_.serverPort(); }
    QStringList request_types() const {
        QStringList types;
        for (const auto& request : requests) types.append(request.first);
        return types;
    }

private:
    void accept() {
        while (QWebSocket* socket = server_.nextPendingConnection()) {
            sockets_.append(socket);
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [this, socket](const QString& text) { receive(socket, text); });
            // This replaces the Hello but leaves the socket connected, so the client must judge
            // the text itself rather than see a disconnect.
            if (!first_message.isEmpty()) {
                socket->sendTextMessage(first_message);
                continue;
            }
            QJsonObject data{{QStringLiteral("obsWebSocketVersion"), QStringLiteral("5.1.0")}};
            if (rpc_version >= 0) data.insert(QStringLiteral("rpcVersion"), rpc_version);
            if (offer_authentication) data.insert(QStringLiteral("authentication"), authentication());
            send(socket, {{QStringLiteral("op"), 0}, {QStringLiteral("d"), data}});
        }
    }

    void receive(QWebSocket* socket, const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        const QJsonObject data = message.value(QStringLiteral("d")).toObject();
        // Text that is not JSON gives an empty object, so op becomes -1 and the message is dropped
        // below.
        const int op = message.value(QStringLiteral("op")).toInt(-1);
        if (op == 1) {
            ++identify_count;
            const QString expected = make_obs_authentication(password, salt, challenge);
            if (offer_authentication && data.value(QStringLiteral("authentication")).toString() != expected) {
                socket->close(QWebSocketProtocol::CloseCode(4009), QStringLiteral("Authentication failed."));
                return;
            }
            send(socket, {{QStringLiteral("op"), 2},
                          {QStringLiteral("d"), QJsonObject{{QStringLiteral("negotiatedRpcVersion"), 1}}}});
            return;
        }
        if (op != 6) return;
        const QString type = data.value(QStringLiteral("requestType")).toString();
        const QString id = data.value(QStringLiteral("requestId")).toString();
        // Recorded before anything is answered, so a request left without a response still shows
        // up in the list.
        requests.append({type, data.value(QStringLiteral("requestData")).toObject()});
        if (chatty_and_silent) {
            // The timer starts with the first request, not at connection, so the handshake stays
            // quiet.
            chatter_.start();
            return;
        }
        // With three events and a foreign response asked for, the client receives five messages
        // and only the fifth carries its own id.
        for (int i = 0; i < events_before_response; ++i) send(socket, event());
        const FakeResponse response = responses.value(type, FakeResponse{});
        if (foreign_response_first)
            send(socket, response_message(type, QStringLiteral("0123456789abcdef"),
                                          FakeResponse{false, 600, QStringLiteral("foreign"), {}}));
        send(socket, response_message(type, id, response));
    }

    // A Hello may lack either member; the client then uses empty text in its place.
    QJsonObject authentication() const {
        QJsonObject object;
        if (!challenge.isEmpty()) object.insert(QStringLiteral("challenge"), challenge);
        if (!salt.isEmpty()) object.insert(QStringLiteral("salt"), salt);
        return object;
    }

    static QJsonObject event() {
        return {{QStringLiteral("op"), 5},
                {QStringLiteral("d"),
                 QJsonObject{{QStringLiteral("eventType"), QStringLiteral("InputVolumeMeters")},
                             {QStringLiteral("eventIntent"), 65536}}}};
    }

    static QJsonObject response_message(const QString& type, const QString& id,
                                        const FakeResponse& response) {
        QJsonObject status{{QStringLiteral("result"), response.result},
                           {QStringLiteral("code"), response.code}};
        // Empty comment and data are omitted, so the client also meets responses lacking these
        // members.
        if (!response.comment.isEmpty()) status.insert(QStringLiteral("comment"), response.comment);
        QJsonObject data{{QStringLiteral("requestType"), type},
                         {QStringLiteral("requestId"), id},
                         {QStringLiteral("requestStatus"), status}};
        if (!response.data.isEmpty()) data.insert(QStringLiteral("responseData"), response.data);
        return {{QStringLiteral("op"), 7}, {QStringLiteral("d"), data}};
    }

    static void send(QWebSocket* socket, const QJsonObject& message) {
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    QWebSocketServer server_;
    QList<QWebSocket*> sockets_;
    QTimer chatter_;
};

}  // namespace nuvero::obs::testing
