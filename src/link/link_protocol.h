#pragma once
// The phone link's protocol, apart from any socket: the registries of connections, pairing and
// authentication, presses, syncs and result delivery. The WebSocket server feeds it the events of its
// sockets on its own thread; tests and the fuzz target feed it directly. Every method runs on one thread
// (the server loop) and never throws.

#include "actions/executor.h"
#include "link/pair_code.h"
#include "link/protocol_messages.h"
#include "shell/ordered_json.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWebSocketProtocol>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace nuvero::link {

using ConnectionId = quint64;

// One phone connection as the protocol sees it.
class PhoneConnection {
public:
    virtual ~PhoneConnection() = default;
    // Queues one text message; false when the connection can no longer send.
    virtual bool send_text(const QByteArray& utf8_json) = 0;
    // Closes the connection with a close frame. The closed connection is reported back through
    // LinkProtocol::remove_connection.
    virtual void close(QWebSocketProtocol::CloseCode code, const QString& reason) = 0;
};

// Starts a press and returns at once (actions::execute_button by default); the callback receives the
// button result on any thread.
using ButtonExecutor = std::function<void(qint64 button_id, actions::ButtonResultCallback callback,
                                          const QString& source, bool confirmed_system_action)>;
// Builds the sync message (link::build_sync_payload by default). May throw.
using SyncBuilder = std::function<shell::OrderedJson()>;

// The paired-device operations the protocol needs (the store's by default). May throw.
struct PairedDeviceStore {
    std::function<void(const QString& auth_token, const std::optional<QString>& device_name)> save;
    std::function<bool(const QString& auth_token)> is_token_valid;
    std::function<void(const QString& auth_token)> touch;
};
PairedDeviceStore store_paired_devices();

struct LinkServices {
    ButtonExecutor execute_button;
    SyncBuilder build_sync;
    PairedDeviceStore devices = store_paired_devices();
    std::shared_ptr<PairCode> pair_code;
    // Counts the phone_connected usage metric; optional, errors are ignored.
    std::function<void()> on_phone_connected;
    // Hands a button result back to the protocol's thread; called from any thread. It must defer the
    // delivery (a queued call), never run it before returning: that is what makes "executed" reach the
    // phone before the result of the same press. Results it cannot hand over are dropped.
    std::function<void(ConnectionId, shell::OrderedJson)> post_execution_result;
    // The number of authorised connections changed; optional.
    std::function<void(int)> on_client_count_changed;
    // The tokens of the authorised connections changed (a phone connected, left or was removed); optional.
    std::function<void(const QSet<QString>&)> on_connected_tokens_changed;
};

class LinkProtocol {
public:
    explicit LinkProtocol(LinkServices services);

    // A new, unauthorised connection. The caller keeps `connection` alive until remove_connection.
    void add_connection(ConnectionId id, PhoneConnection* connection);
    // The connection closed (normally or not): it leaves every registry; an authorised one is logged as
    // "[WEBSOCKET] CLIENT_DISCONNECTED".
    void remove_connection(ConnectionId id);

    void handle_text_message(ConnectionId id, const QString& text) noexcept;
    // Phones send text only; a binary message is answered like unreadable JSON.
    void handle_binary_message(ConnectionId id) noexcept;
    // The connection did not pair or authenticate in time: "authentication_required" and close.
    void expire_unauthorised(ConnectionId id) noexcept;

    // Sends one sync, built and serialised once, to every authorised connection.
    void broadcast_sync() noexcept;
    // Sends "execution_result" for a press started on `id`, to that connection only. When it is no longer
    // authorised (closed, replaced by a reconnect), the result is dropped with one log line.
    void deliver_execution_result(ConnectionId id, const shell::OrderedJson& button_result) noexcept;

    // The user removed the phone with this token (already deleted from the store): every connection
    // authorised with it is told "invalid_auth_token" and closed, like a refused "auth". Returns how many.
    int revoke_auth_token(const QString& auth_token) noexcept;

    bool is_known(ConnectionId id) const { return connections_.contains(id); }
    bool is_authorised(ConnectionId id) const { return connected_clients_.contains(id); }
    int authorised_count() const { return int(connected_clients_.size()); }
    // Open connections that have not paired or authenticated.
    int unauthorised_count() const;
    std::optional<QString> auth_token_of(ConnectionId id) const;

private:
    struct Entry {
        PhoneConnection* connection = nullptr;
        // Closed by the protocol; what it still sends in is ignored.
        bool closing = false;
    };

    void handle_message(ConnectionId id, const QString& text);
    void handle_pair(ConnectionId id, const QJsonObject& message);
    void handle_auth(ConnectionId id, const QJsonObject& message);
    void handle_execute(ConnectionId id, const QByteArray& message_text);
    void send_sync(ConnectionId id);
    void accept(ConnectionId id, const QString& auth_token);

    bool send(ConnectionId id, const QByteArray& text);
    bool send(ConnectionId id, const shell::OrderedJson& message) { return send(id, message.serialize()); }
    // Sends the error; closes the connection when the error says so.
    void send_error(ConnectionId id, ProtocolError error, const QString& received_type = {});
    void close(ConnectionId id, QWebSocketProtocol::CloseCode code, const QString& reason);
    // Takes the connection out of the three registries; logs when it was authorised.
    void unregister(ConnectionId id);
    // A send failed or handling broke down: unregister and close.
    void drop(ConnectionId id);
    void publish_count();
    void publish_tokens();

    LinkServices services_;
    std::map<ConnectionId, Entry> connections_;
    QSet<ConnectionId> connected_clients_;
    QHash<QString, ConnectionId> clients_by_auth_token_;
    QHash<ConnectionId, QString> auth_tokens_by_client_;
};

}  // namespace nuvero::link
