#include "link/link_protocol.h"

#include "actions/result.h"
#include "actions/system_action.h"
#include "link/json_members.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/random_token.h"
#include "store/paired_devices.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <atomic>
#include <exception>

namespace nuvero::link {

using shell::OrderedJson;

namespace {

// 32 random bytes as URL-safe Base64 without padding: 43 characters.
constexpr int AUTH_TOKEN_BYTES = 32;

const QString TYPE_PAIR = QStringLiteral("pair");
const QString TYPE_AUTH = QStringLiteral("auth");
const QString TYPE_EXECUTE_BUTTON = QStringLiteral("execute_button");
const QString TYPE_REQUEST_SYNC = QStringLiteral("request_sync");

// The received "type" as text for the unknown_type message: a string as itself, an absent or null value
// as "None", anything else as its JSON text.
QString received_type_text(const QJsonValue& type) {
    if (type.isUndefined() || type.isNull()) return QStringLiteral("None");
    if (type.isString()) return type.toString();
    return QString::fromUtf8(OrderedJson::from_json_value(type).serialize());
}

QString describe(const std::exception& error) {
    const QString what = QString::fromUtf8(error.what());
    return what.isEmpty() ? shell::error_type_name(error) : what;
}

// Makes sure every accepted press answers exactly once: the first result wins, later ones are ignored,
// and a press whose callback is never called (the executor lost it) answers as failed when the last
// copy of the callback goes away.
class PressResult {
public:
    PressResult(std::function<void(ConnectionId, OrderedJson)> post, ConnectionId connection,
                qint64 button_id)
        : post_(std::move(post)), connection_(connection), button_id_(button_id) {}
    ~PressResult() {
        deliver(
            actions::execution_error_result(button_id_, QStringLiteral("execution ended without a result")));
    }
    PressResult(const PressResult&) = delete;
    PressResult& operator=(const PressResult&) = delete;

    void deliver(const OrderedJson& result) noexcept {
        // The exchange reads and sets in one step, so of two threads arriving together exactly one
        // goes on. The flag is set before posting, which means a post that throws is not tried
        // again.
        if (delivered_.exchange(true)) return;
        try {
            OrderedJson copy = result.kind() == OrderedJson::Kind::Object ? result : OrderedJson::object();
            const OrderedJson id = copy.value(QStringLiteral("button_id"));
            // The kind is tested before the number is read. For button 7, an empty object, a text
            // "7" or a different number all leave here with button_id 7.
            if (id.kind() != OrderedJson::Kind::Integer || id.to_integer() != button_id_) {
                copy.insert(QStringLiteral("button_id"), button_id_);
            }
            if (post_) post_(connection_, std::move(copy));
        } catch (...) {
            // The loop is gone: nobody is left to tell.
        }
    }

private:
    std::function<void(ConnectionId, OrderedJson)> post_;
    ConnectionId connection_;
    qint64 button_id_;
    std::atomic<bool> delivered_{false};
};

}  // namespace

PairedDeviceStore store_paired_devices() {
    return {&store::save_paired_device, &store::is_auth_token_valid, &store::update_paired_device_last_seen};
}

LinkProtocol::LinkProtocol(LinkServices services) : services_(std::move(services)) {
    // handle_pair dereferences the pair code without a check, so it must exist from here on. The
    // press executor and the sync builder get no such default.
    if (!services_.pair_code) services_.pair_code = std::make_shared<PairCode>();
}

void LinkProtocol::add_connection(ConnectionId id, PhoneConnection* connection) {
    connections_[id] = Entry{connection, false};
}

void LinkProtocol::remove_connection(ConnectionId id) {
    // When the protocol closed the connection itself, unregister has already run and finds nothing
    // to do. The count of running presses is left alone, so their results can still find the
    // phone.
    unregister(id);
    connections_.erase(id);
}

int LinkProtocol::unauthorised_count() const {
    int count = 0;
    for (const auto& [id, entry] : connections_) {
        // A closing connection stays in the map until remove_connection, so it has to be left out
        // here.
        if (!entry.closing && !connected_clients_.contains(id)) ++count;
    }
    return count;
}

std::optional<QString> LinkProtocol::auth_token_of(ConnectionId id) const {
    const auto it = auth_tokens_by_client_.constFind(id);
    if (it == auth_tokens_by_client_.cend()) return std::nullopt;
    return *it;
}

void LinkProtocol::handle_text_message(ConnectionId id, const QString& text) noexcept {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closing) return;
    try {
        // Whatever a handler throws, including a failing device store or sync builder, ends at the
        // catches below and costs only this connection.
        handle_message(id, text);
    } catch (const std::exception& error) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] CLIENT_ERROR error=") + describe(error));
        drop(id);
    } catch (...) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] CLIENT_ERROR error=unknown"));
        drop(id);
    }
}

void LinkProtocol::handle_binary_message(ConnectionId id) noexcept {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closing) return;
    try {
        send_error(id, ProtocolError::InvalidJson);
    } catch (...) {
        drop(id);
    }
}

void LinkProtocol::expire_unauthorised(ConnectionId id) noexcept {
    const auto it = connections_.find(id);
    // A deadline that fires after the phone was authorised, or after the connection began to
    // close, does nothing.
    if (it == connections_.end() || it->second.closing || connected_clients_.contains(id)) return;
    try {
        send_error(id, ProtocolError::AuthenticationRequired);
    } catch (...) {
        drop(id);
    }
}

void LinkProtocol::handle_message(ConnectionId id, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError parse_error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !document.isObject()) {
        send_error(id, ProtocolError::InvalidJson);
        return;
    }
    const QJsonObject message = document.object();
    const QJsonValue type_value = message.value(QStringLiteral("type"));
    const QString type = type_value.isString() ? type_value.toString() : QString();
    const bool typed = type_value.isString();

    // Until a connection is authorised, even request_sync is answered with AuthenticationRequired.
    // Afterwards "pair" and "auth" count as unknown types, so an authorised connection cannot
    // switch to another token.
    if (!connected_clients_.contains(id)) {
        if (typed && type == TYPE_PAIR) {
            handle_pair(id, message);
        } else if (typed && type == TYPE_AUTH) {
            handle_auth(id, message);
        } else {
            send_error(id, ProtocolError::AuthenticationRequired);
        }
        return;
    }

    if (typed && type == TYPE_EXECUTE_BUTTON) {
        // The original bytes are passed on instead of the parsed object because the handler needs
        // the number as it was written.
        handle_execute(id, utf8);
    } else if (typed && type == TYPE_REQUEST_SYNC) {
        send_sync(id);
    } else {
        send_error(id, ProtocolError::UnknownType, received_type_text(type_value));
    }
}

void LinkProtocol::handle_pair(ConnectionId id, const QJsonObject& message) {
    const QJsonValue code = message.value(QStringLiteral("pair_code"));
    if (!code.isString() || !services_.pair_code->matches(code.toString())) {
        send_error(id, ProtocolError::InvalidPairCode);
        return;
    }
    const QString token = shell::random_token(AUTH_TOKEN_BYTES);
    const QJsonValue name = message.value(QStringLiteral("device_name"));
    const std::optional<QString> device_name =
        name.isString() ? std::optional<QString>(name.toString()) : std::nullopt;
    services_.devices.save(token, device_name);
    accept(id, token);
}

void LinkProtocol::handle_auth(ConnectionId id, const QJsonObject& message) {
    const QJsonValue token_value = message.value(QStringLiteral("auth_token"));
    // The token is trimmed once here, so the registry key, the stored row and the echoed token agree.
    const QString token = token_value.isString() ? token_value.toString().trimmed() : QString();
    // The empty test covers a missing, non-text or blank token and keeps it from reaching the
    // store.
    if (token.isEmpty() || !services_.devices.is_token_valid(token)) {
        send_error(id, ProtocolError::InvalidAuthToken);
        return;
    }
    services_.devices.touch(token);
    accept(id, token);
}

void LinkProtocol::accept(ConnectionId id, const QString& auth_token) {
    // The same phone reconnecting replaces its own stale connection; other phones stay.
    const auto previous = clients_by_auth_token_.constFind(auth_token);
    if (previous != clients_by_auth_token_.cend() && *previous != id) {
        const ConnectionId stale = *previous;
        unregister(stale);
        close(stale, QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Reconnected"));
    }

    connected_clients_.insert(id);
    publish_count();
    if (services_.on_phone_connected) {
        try {
            services_.on_phone_connected();
        } catch (...) {
            // Usage counting never stands in the way of a phone.
        }
    }
    clients_by_auth_token_.insert(auth_token, id);
    auth_tokens_by_client_.insert(id, auth_token);
    publish_tokens();

    if (!send(id, connected_message(auth_token))) {
        drop(id);
        return;
    }
    send_sync(id);
}

void LinkProtocol::send_sync(ConnectionId id) {
    if (!send(id, services_.build_sync())) drop(id);
}

void LinkProtocol::handle_execute(ConnectionId id, const QByteArray& message_text) {
    // Only a number written as an integer names a button; "5", 5.0, 1e2, true or null do not (the parsed
    // value cannot tell 5.0 from 5, so the text is read).
    const std::optional<QByteArray> literal = raw_member_value(message_text, QStringLiteral("button_id"));
    const std::optional<qint64> button_id = literal ? integer_literal(*literal) : std::nullopt;
    if (!button_id) {
        send_error(id, ProtocolError::MissingButtonId);
        return;
    }

    // Answered before the press starts, so starting its thread never delays the answer; the result is
    // handed over through a deferred call and cannot overtake it either way.
    const bool answered = send(id, executed_message(*button_id));
    auto press = std::make_shared<PressResult>(services_.post_execution_result, id, *button_id);
    actions::ButtonResultCallback callback = [press](const OrderedJson& result) { press->deliver(result); };
    try {
        services_.execute_button(*button_id, callback, actions::SOURCE_ANDROID, true);
    } catch (const std::exception& error) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] EXECUTION_START_ERROR error=") + describe(error));
        press->deliver(actions::execution_error_result(*button_id, describe(error)));
    } catch (...) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] EXECUTION_START_ERROR error=unknown"));
        press->deliver(actions::execution_error_result(*button_id, QStringLiteral("unknown")));
    }
    // A phone that could not take the answer is gone; the press still runs, as one that had left would.
    if (!answered) drop(id);
}

void LinkProtocol::broadcast_sync() noexcept {
    if (connected_clients_.isEmpty()) return;
    QByteArray text;
    try {
        text = services_.build_sync().serialize();
    } catch (const std::exception& error) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] BROADCAST_ERROR error=") + describe(error));
        return;
    } catch (...) {
        shell::print_error_line(QStringLiteral("[WEBSOCKET] BROADCAST_ERROR error=unknown"));
        return;
    }
    QList<ConnectionId> failed;
    // Iterating over a copy keeps the loop valid if the registry changes meanwhile. Failed
    // connections are dropped only after all the others were served.
    for (const ConnectionId id : QSet<ConnectionId>(connected_clients_)) {
        if (!send(id, text)) failed.append(id);
    }
    for (const ConnectionId id : failed) drop(id);
}

void LinkProtocol::deliver_execution_result(ConnectionId id, const OrderedJson& button_result) noexcept {
    try {
        const OrderedJson id_value = button_result.kind() == OrderedJson::Kind::Object
                                         ? button_result.value(QStringLiteral("button_id"))
                                         : OrderedJson();
        const qint64 button_id = id_value.kind() == OrderedJson::Kind::Integer ? id_value.to_integer() : 0;
        // Only the connection that pressed expects the result; a newer connection of the same phone does
        // not know the press and must not get its answer.
        if (!connected_clients_.contains(id)) {
            shell::print_line(
                QStringLiteral("[WEBSOCKET] EXECUTION_RESULT_DROPPED button_id=%1 reason=client_gone")
                    .arg(button_id));
            return;
        }
        if (!send(id, execution_result_message(button_id, button_result))) drop(id);
    } catch (...) {
        // Nothing left to do for a result that cannot even be serialised.
    }
}

// An unknown or closing connection and a throwing one all give false. Nothing is dropped here; the
// callers decide that, which keeps sending and dropping from calling each other in circles.
bool LinkProtocol::send(ConnectionId id, const QByteArray& text) {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closing || !it->second.connection) return false;
    try {
        return it->second.connection->send_text(text);
    } catch (...) {
        return false;
    }
}

void LinkProtocol::send_error(ConnectionId id, ProtocolError error, const QString& received_type) {
    // The error goes out before the close, since send refuses a connection once it is marked as
    // closing. For an error that closes anyway, a failed send makes no difference.
    const bool sent = send(id, error_message(error, received_type));
    if (error_closes_connection(error)) {
        unregister(id);
        close(id, QWebSocketProtocol::CloseCodeNormal, QString());
    } else if (!sent) {
        drop(id);
    }
}

void LinkProtocol::close(ConnectionId id, QWebSocketProtocol::CloseCode code, const QString& reason) {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closing) return;
    // Marked before the call, so that a nested or repeated close returns early and nothing more is
    // sent. The entry itself stays until remove_connection.
    it->second.closing = true;
    try {
        if (it->second.connection) it->second.connection->close(code, reason);
    } catch (...) {
        // Closing a connection that is already broken changes nothing.
    }
}

void LinkProtocol::unregister(ConnectionId id) {
    const bool was_authorised = connected_clients_.remove(id);
    const QString token = auth_tokens_by_client_.take(id);
    if (!token.isEmpty()) {
        const auto registered = clients_by_auth_token_.constFind(token);
        if (registered != clients_by_auth_token_.cend() && *registered == id)
            clients_by_auth_token_.remove(token);
    }
    if (was_authorised) {
        shell::print_line(QStringLiteral("[WEBSOCKET] CLIENT_DISCONNECTED"));
        publish_count();
    }
    if (!token.isEmpty()) publish_tokens();
}

void LinkProtocol::drop(ConnectionId id) {
    try {
        unregister(id);
        // Failures close with CloseCodeBadOperation, whereas protocol errors and a replaced
        // connection close with the normal code.
        close(id, QWebSocketProtocol::CloseCodeBadOperation, QString());
    } catch (...) {
        // Dropping is the last resort; it has nothing to fall back on.
    }
}

int LinkProtocol::revoke_auth_token(const QString& auth_token) noexcept {
    try {
        const QString token = auth_token.trimmed();
        if (token.isEmpty()) return 0;
        QList<ConnectionId> revoked;
        for (auto it = auth_tokens_by_client_.cbegin(); it != auth_tokens_by_client_.cend(); ++it) {
            if (it.value() == token) revoked.append(it.key());
        }
        // The phone hears what a refused "auth" would tell it, so it goes back to pairing at once.
        for (const ConnectionId id : revoked) send_error(id, ProtocolError::InvalidAuthToken);
        shell::print_line(QStringLiteral("[WEBSOCKET] DEVICE_REMOVED connections=%1").arg(revoked.size()));
        return int(revoked.size());
    } catch (...) {
        return 0;
    }
}

// Called after the set has changed, so the listener gets the new number. An error in the listener
// does not disturb the registries.
void LinkProtocol::publish_count() {
    if (!services_.on_client_count_changed) return;
    try {
        services_.on_client_count_changed(int(connected_clients_.size()));
    } catch (...) {
    }
}

void LinkProtocol::publish_tokens() {
    if (!services_.on_connected_tokens_changed) return;
    try {
        QSet<QString> tokens;
        for (auto it = auth_tokens_by_client_.cbegin(); it != auth_tokens_by_client_.cend(); ++it) {
            if (connected_clients_.contains(it.key())) tokens.insert(it.value());
        }
        services_.on_connected_tokens_changed(tokens);
    } catch (...) {
    }
}

}  // namespace nuvero::link
