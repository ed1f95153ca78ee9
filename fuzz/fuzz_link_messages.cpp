// Feeds arbitrary phone messages to the phone-link protocol without sockets. The input is a script: each
// line is one event for one of three connections (its first byte picks the connection and the event, the
// rest is the message text). Pairing codes, tokens, the store, the sync and the executor are stand-ins, so
// the run touches no disk. Invariants: nothing is ever sent on a connection the protocol closed, every
// message sent is a JSON object with a type, the count of authorised phones stays consistent, and no press
// is answered more than once. The protocol logs to standard output: run with -close_fd_mask=1.

#include "actions/result.h"
#include "link/link_protocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

using namespace nuvero;
using namespace nuvero::link;
using shell::OrderedJson;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

class ScriptConnection final : public PhoneConnection {
public:
    bool send_text(const QByteArray& text) override {
        check(!closed);  // the protocol never writes to a connection it closed
        const QJsonDocument document = QJsonDocument::fromJson(text);
        check(document.isObject() && document.object().value(QStringLiteral("type")).isString());
        const QString type = document.object().value(QStringLiteral("type")).toString();
        if (type == QStringLiteral("execution_result")) results += 1;
        return !fail_sends;
    }
    void close(QWebSocketProtocol::CloseCode, const QString&) override { closed = true; }

    bool closed = false;
    bool fail_sends = false;
    int results = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray script(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto pair_code = std::make_shared<PairCode>();
    QSet<QString> tokens{QStringLiteral("known-token")};
    QList<QPair<ConnectionId, OrderedJson>> posted;
    QList<actions::ButtonResultCallback> held;
    int presses = 0;
    int client_count = 0;

    LinkServices services;
    services.pair_code = pair_code;
    services.devices.save = [&tokens](const QString& token, const std::optional<QString>&) {
        tokens.insert(token);
    };
    services.devices.is_token_valid = [&tokens](const QString& token) { return tokens.contains(token); };
    services.devices.touch = [](const QString&) {};
    services.build_sync = [&presses]() {
        if (presses % 7 == 6) throw std::runtime_error("store unavailable");
        OrderedJson sync = OrderedJson::object();
        sync.insert(QStringLiteral("type"), QStringLiteral("sync"));
        return sync;
    };
    services.execute_button = [&presses, &held](qint64 id, actions::ButtonResultCallback callback,
                                                const QString&, bool) {
        ++presses;
        if (id % 5 == 1) throw std::runtime_error("no thread");
        if (id % 5 == 2) return;  // the callback is lost: the press must still answer
        if (id % 5 == 3) {
            held.append(callback);  // answered later, after other messages
            return;
        }
        callback(actions::success(QStringLiteral("ok")));
        if (id % 5 == 4) callback(actions::failed(QStringLiteral("twice")));
    };
    services.post_execution_result = [&posted](ConnectionId id, OrderedJson result) {
        posted.append({id, std::move(result)});
    };
    services.on_client_count_changed = [&client_count](int count) { client_count = count; };

    std::map<ConnectionId, std::unique_ptr<ScriptConnection>> connections;
    int results_total = 0;
    {
        LinkProtocol protocol(services);
        const auto open = [&](ConnectionId id) {
            if (connections.count(id)) {
                results_total += connections[id]->results;
                protocol.remove_connection(id);
            }
            connections[id] = std::make_unique<ScriptConnection>();
            protocol.add_connection(id, connections[id].get());
        };
        for (ConnectionId id = 1; id <= 3; ++id) open(id);

        for (const QByteArray& line : script.split('\n')) {
            if (line.isEmpty()) continue;
            const auto control = static_cast<unsigned char>(line.at(0));
            const ConnectionId id = 1 + control % 3;
            QByteArray text = line.mid(1);
            text.replace("PAIRCODE", pair_code->current().toUtf8());
            switch ((control / 3) % 8) {
                case 0:
                    protocol.handle_text_message(id, QString::fromUtf8(text));
                    break;
                case 1:
                    protocol.handle_binary_message(id);
                    break;
                case 2:
                    protocol.expire_unauthorised(id);
                    break;
                case 3:
                    protocol.broadcast_sync();
                    break;
                case 4:
                    open(id);
                    break;  // the connection closed; a new one took its number
                case 5:
                    connections[id]->fail_sends = !connections[id]->fail_sends;
                    break;
                case 6:
                    pair_code->rotate();
                    break;
                default:
                    for (const auto& callback : held) callback(actions::success());
                    held.clear();
                    break;
            }
            const auto pending = std::move(posted);
            posted.clear();
            for (const auto& [target, result] : pending) protocol.deliver_execution_result(target, result);
            check(protocol.authorised_count() == client_count);
            check(protocol.authorised_count() <= 3);
        }
        held.clear();  // lost callbacks answer as failed when their last copy goes
        const auto pending = std::move(posted);
        for (const auto& [target, result] : pending) protocol.deliver_execution_result(target, result);
        for (auto& [id, connection] : connections) {
            results_total += connection->results;
        }
    }
    // A result may be lost only with its phone, never before its acceptance or twice.
    check(results_total <= presses);
    return 0;
}
