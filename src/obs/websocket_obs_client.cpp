// The real OBS client: one QWebSocket to 127.0.0.1, waited on with a local event loop.

#include "obs/obs_authentication.h"
#include "obs/obs_client.h"
#include "obs/obs_errors.h"
#include "obs/obs_settings.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QQueue>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

const QString NOT_FOUND = u"OBS nao encontrado"_s;
const QString AUTHENTICATION_FAILED = u"Falha na autenticacao OBS"_s;
const QString INCOMPATIBLE = u"OBS websocket incompativel"_s;

constexpr int OP_HELLO = 0;
constexpr int OP_IDENTIFY = 1;
constexpr int OP_IDENTIFIED = 2;
constexpr int OP_REQUEST = 6;
constexpr int OP_REQUEST_RESPONSE = 7;

// A connection that failed for a reason other than the protocol: OBS's close reason or the socket's
// error text. Socket errors are never about authentication.
struct LinkFailure {
    QString text;
    bool socket_error = false;
};

// A close reason such as "Authentication failed." contains "auth" once lowered and becomes
// ObsAuthenticationError. Any other text, that of an invalid message included, ends as
// ObsNotFoundError with the fixed wording, and the text itself is dropped.
[[noreturn]] void throw_connect_failure(const LinkFailure& failure) {
    if (!failure.socket_error && failure.text.toLower().contains(u"auth"_s))
        throw ObsAuthenticationError(AUTHENTICATION_FAILED);
    throw ObsNotFoundError(NOT_FOUND);
}

// Ignores case and surrounding blanks, so " LocalHost " passes. The host is only checked here:
// open_socket() connects to OBS_HOST whichever spelling was given.
bool is_local_host(const QString& host) {
    const QString name = host.trimmed().toLower();
    return name == u"localhost"_s || name == OBS_HOST;
}

class WebSocketObsClient final : public ObsClient {
public:
    explicit WebSocketObsClient(const ObsClientOptions& options) : timeout_(options.timeout) {
        if (!is_local_host(options.host)) throw ObsError(u"OBS remoto nao e suportado"_s);
        // An option that is set wins over the stored setting even when it is empty, so an empty
        // password is not replaced by the stored one and connect() rejects it later.
        port_ = options.port ? *options.port : get_obs_port();
        password_ = options.password ? *options.password : get_obs_password().value_or(QString());
    }
    ~WebSocketObsClient() override { close(); }

    // Runs the handshake: wait for Hello, send Identify with the computed answer, wait for
    // Identified. Opening the socket and each of the two messages get their own full timeout, so
    // the total can reach about three times `timeout_`. A failure closes the socket first, which
    // leaves the object ready for another connect().
    void connect() override {
        close();
        try {
            open_socket();
            const QJsonObject hello = next_message(QDeadlineTimer(timeout_));
            // The fallback is -1 because a missing opcode read as 0 would pass for Hello.
            if (hello.value(u"op"_s).toInt(-1) != OP_HELLO) throw ObsIncompatibleProtocolError(INCOMPATIBLE);
            const QJsonObject data = hello.value(u"d"_s).toObject();
            // A server with a newer version is accepted, and Identify then asks for
            // OBS_RPC_VERSION. A missing version reads as 0.
            if (data.value(u"rpcVersion"_s).toInt(0) < OBS_RPC_VERSION)
                throw ObsIncompatibleProtocolError(INCOMPATIBLE);
            const QJsonObject authentication = data.value(u"authentication"_s).toObject();
            // OBS leaves this object out of Hello when its authentication is switched off; such a
            // server is refused rather than used without a password.
            if (authentication.isEmpty()) throw ObsAuthenticationError(u"Autenticacao OBS necessaria"_s);
            if (password_.isEmpty()) throw ObsAuthenticationError(u"Senha OBS necessaria"_s);
            const QString answer =
                make_obs_authentication(password_, authentication.value(u"salt"_s).toString(),
                                        authentication.value(u"challenge"_s).toString());
            send({{u"op"_s, OP_IDENTIFY},
                  {u"d"_s, QJsonObject{{u"rpcVersion"_s, OBS_RPC_VERSION}, {u"authentication"_s, answer}}}});
            // With a wrong password OBS hangs up instead of answering, so that case arrives as a
            // LinkFailure from next_message(); the check below covers a reply with another opcode.
            const QJsonObject identified = next_message(QDeadlineTimer(timeout_));
            if (identified.value(u"op"_s).toInt(-1) != OP_IDENTIFIED)
                throw ObsAuthenticationError(AUTHENTICATION_FAILED);
        } catch (const ObsError&) {
            close();
            throw;
        } catch (const LinkFailure& failure) {
            // The failure holds its own copy of the text, so the socket can be destroyed before
            // the failure is translated.
            close();
            throw_connect_failure(failure);
        }
    }

    // Does nothing without a socket, so connect() and the destructor can call it at any time. It
    // waits up to `timeout_` for the closing handshake and then drops the socket either way. The
    // inbox is emptied too, or a leftover message would be taken for the next connection's Hello.
    void close() noexcept override {
        if (!socket_) return;
        try {
            if (socket_->state() != QAbstractSocket::UnconnectedState) {
                socket_->close();
                wait_until(QDeadlineTimer(timeout_),
                           [this] { return socket_->state() == QAbstractSocket::UnconnectedState; });
            }
        } catch (...) {
        }
        socket_.reset();
        inbox_.clear();
    }

    // Sends one request under a fresh id and reads messages until the response with that id turns
    // up; events and other messages read on the way are discarded. A lost link or a passed
    // deadline becomes an ObsRequestError without a code, since OBS gave none.
    QJsonObject call(const QString& request_type, const QJsonObject& request_data) override {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
            throw ObsRequestError(u"Conexao com o OBS encerrada"_s, std::nullopt);
        const QString request_id = QUuid::createUuid().toString(QUuid::Id128);
        send({{u"op"_s, OP_REQUEST},
              {u"d"_s, QJsonObject{{u"requestType"_s, request_type},
                                   {u"requestId"_s, request_id},
                                   {u"requestData"_s, request_data}}}});
        // One deadline for the whole request: events and other responses meanwhile do not extend it.
        const QDeadlineTimer deadline(timeout_);
        for (;;) {
            QJsonObject message;
            try {
                message = next_message(deadline);
            } catch (const LinkFailure&) {
                throw ObsRequestError(u"Conexao com o OBS encerrada"_s, std::nullopt);
            } catch (const ObsNotFoundError&) {
                throw ObsRequestError(u"OBS nao respondeu a tempo"_s, std::nullopt);
            }
            if (message.value(u"op"_s).toInt(-1) != OP_REQUEST_RESPONSE) continue;
            const QJsonObject data = message.value(u"d"_s).toObject();
            // The response to an earlier request that timed out can still arrive now; its id
            // differs, so it is not mistaken for this answer.
            if (data.value(u"requestId"_s).toString() != request_id) continue;
            const QJsonObject status = data.value(u"requestStatus"_s).toObject();
            // A success without response data returns an empty object.
            if (status.value(u"result"_s).toBool(false)) return data.value(u"responseData"_s).toObject();
            QString comment = status.value(u"comment"_s).toString();
            if (comment.isEmpty()) comment = u"Falha no OBS"_s;
            const QJsonValue code_value = status.value(u"code"_s);
            // Keeps a missing or non-numeric code apart from a real 0.
            const std::optional<int> code =
                code_value.isDouble() ? std::optional(code_value.toInt()) : std::nullopt;
            // Both ends belong to the range: 600 and 607 throw ObsObjectNotFoundError, while 608
            // or no code at all gives the general ObsRequestError.
            if (code && *code >= 600 && *code <= 607) throw ObsObjectNotFoundError(comment, code);
            throw ObsRequestError(comment, code);
        }
    }

private:
    // Connects the handlers before opening so that no signal is missed. They only store what
    // happened and wake the waiting loop; parsing and throwing are left to the code that waits.
    // The socket is also the context object, so the connections end with it.
    void open_socket() {
        socket_ = std::make_unique<QWebSocket>();
        QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, socket_.get(),
                         [this](const QString& text) {
                             inbox_.enqueue(text);
                             wake();
                         });
        QObject::connect(socket_.get(), &QWebSocket::connected, socket_.get(), [this] { wake(); });
        QObject::connect(socket_.get(), &QWebSocket::disconnected, socket_.get(), [this] { wake(); });
        QObject::connect(socket_.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         socket_.get(), [this](QAbstractSocket::SocketError) {
                             socket_failed_ = true;
                             wake();
                         });
        socket_failed_ = false;
        QUrl url;
        url.setScheme(u"ws"_s);
        url.setHost(OBS_HOST);
        url.setPort(port_);
        socket_->open(url);
        const bool settled = wait_until(QDeadlineTimer(timeout_), [this] {
            // The unconnected state counts as settled too, so a refused connection ends the wait
            // at once instead of using up the timeout.
            return socket_->state() == QAbstractSocket::ConnectedState ||
                   socket_->state() == QAbstractSocket::UnconnectedState;
        });
        if (!settled || socket_->state() != QAbstractSocket::ConnectedState)
            throw LinkFailure{socket_->errorString(), true};
    }

    // The next message as a JSON object. Throws LinkFailure when the connection ends or a message is not
    // JSON, ObsNotFoundError when the deadline passes first.
    QJsonObject next_message(const QDeadlineTimer& deadline) {
        const bool arrived = wait_until(deadline, [this] {
            return !inbox_.isEmpty() || socket_->state() == QAbstractSocket::UnconnectedState;
        });
        // Messages queued before the link ended are still handed out first; the failure shows only
        // once the inbox is empty.
        if (inbox_.isEmpty()) {
            if (!arrived) throw ObsNotFoundError(NOT_FOUND);
            // OBS puts why it hung up (a wrong password, say) into the close reason.
            throw LinkFailure{socket_->closeReason() + u" "_s + QString::number(int(socket_->closeCode())),
                              socket_failed_ && socket_->closeReason().isEmpty()};
        }
        const QString text = inbox_.dequeue();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw LinkFailure{u"mensagem invalida do OBS"_s, false};
        return document.object();
    }

    void send(const QJsonObject& message) {
        socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    // Runs the events of this thread until `ready` holds or the deadline passes; whether it holds.
    bool wait_until(const QDeadlineTimer& deadline, const std::function<bool()>& ready) {
        // The condition is tested before the deadline, so something already true succeeds even
        // with no time left. It is tested again after each wake-up, because a wake-up only says
        // that something changed.
        while (!ready()) {
            if (deadline.hasExpired()) return false;
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            // The deadline can pass between the check above and this line; the floor of 1 ms keeps
            // the interval positive, and the next round then returns.
            timer.start(std::max<qint64>(1, deadline.remainingTime()));
            loop_ = &loop;
            loop.exec();
            // The loop lives on this stack frame, so the pointer must not outlast the round.
            loop_ = nullptr;
        }
        return true;
    }

    // Outside a wait this does nothing and nothing is lost: the message stays in the inbox, and
    // the next wait sees it on its first test.
    void wake() {
        if (loop_) loop_->quit();
    }

    std::chrono::milliseconds timeout_;
    int port_ = OBS_DEFAULT_PORT;
    QString password_;
    // Null before the first connect() and after close(). The wait conditions dereference it
    // unchecked, so they may run only while it is set.
    std::unique_ptr<QWebSocket> socket_;
    QQueue<QString> inbox_;
    bool socket_failed_ = false;
    QEventLoop* loop_ = nullptr;
};

}  // namespace

std::unique_ptr<ObsClient> make_obs_client(const ObsClientOptions& options) {
    return std::make_unique<WebSocketObsClient>(options);
}

}  // namespace nuvero::obs
