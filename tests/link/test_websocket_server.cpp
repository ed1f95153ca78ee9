// The WebSocket server with real sockets on 127.0.0.1: pairing and authentication against the real store,
// reconnects, broadcasts to several phones, presses answered from many threads, bad input and floods.

#include "actions/result.h"
#include "link/phone_link.h"
#include "link/websocket_server.h"
#include "link_test_support.h"
#include "store/paired_devices.h"
#include "support/captured_log.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace nuvero;
using namespace nuvero::link;
using namespace nuvero::link::testing;
using nuvero::testing::CapturedLog;
using namespace Qt::StringLiterals;

namespace {

// Answers every press from a thread of its own, like the real executor.
void threaded_executor(qint64 button_id, actions::ButtonResultCallback callback, const QString&, bool) {
    // Copies are captured because the caller returns while the detached thread is still running.
    // The id is not looked up, so tests may press buttons that are not in the store.
    std::thread([button_id, callback]() {
        shell::OrderedJson extra = shell::OrderedJson::object();
        // Lets a test match an answer to its press, since answers from different threads can
        // arrive in any order.
        extra.insert(u"button_id"_s, button_id);
        callback(actions::success(u"Botao executado"_s, extra));
    }).detach();
}

QByteArray text_of(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A hostile client on a plain socket: it may come from any loopback address, keep its receive buffer
// small, stop after the handshake or before it, and send frames without ever reading an answer.
class RawPeer {
public:
    RawPeer() = default;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    RawPeer(RawPeer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool connect_from(const char* source, quint16 port, int receive_buffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        if (receive_buffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &local.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    // Sends the upgrade request (with an Origin header when one is given) and reads the answer's head.
    QByteArray handshake(const QByteArray& origin = {}) {
        QByteArray request =
            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
        if (!origin.isEmpty()) request += "Origin: " + origin + "\r\n";
        request += "\r\n";
        if (!send_all(request)) return {};
        QByteArray head;
        char byte = 0;
        while (!head.endsWith("\r\n\r\n") && ::recv(fd_, &byte, 1, 0) == 1) head += byte;
        return head;
    }
    // One masked client frame (mask key 0, so the payload goes as it is), without waiting for the peer.
    bool send_frame(quint8 opcode, const QByteArray& payload) {
        QByteArray frame;
        frame += char(0x80 | opcode);
        frame += char(0x80 | payload.size());  // payloads up to 125 bytes
        frame += QByteArray(4, '\0');
        frame += payload;
        return send_all(frame);
    }
    bool send_all(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t now =
                ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (now <= 0) return false;
            sent += now;
        }
        return true;
    }
    // The Studio closed or aborted the connection (what it sent before is left unread).
    bool is_cut_off() const {
        char byte = 0;
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0) return true;
        if (got > 0) return false;
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
    // Reads and keeps back nothing; true once the Studio has closed its end.
    bool drained_to_end() {
        char buffer[4096];
        while (true) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0) return true;
            if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }

private:
    int fd_ = -1;
};

int count_cut_off(const std::vector<RawPeer>& peers) {
    int count = 0;
    for (const RawPeer& peer : peers) count += peer.is_cut_off() ? 1 : 0;
    return count;
}

}  // namespace

class TestWebSocketServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { home_.renew(); }

    void listening_is_logged_and_published();
    void pairing_stores_token_that_authenticates_later();
    void rotated_code_refuses_new_pairing();
    void reconnect_closes_stale_connection_with_reason();
    void two_phones_receive_every_broadcast();
    void presses_answer_in_order_from_many_threads();
    void huge_message_drops_only_that_connection();
    void binary_frame_gets_invalid_json();
    void idle_connections_time_out_and_floods_drop_the_oldest();
    void idle_flood_locks_out_neither_pairing_nor_paired_phones();
    void reader_that_never_reads_is_aborted_data();
    void reader_that_never_reads_is_aborted();
    void origin_is_checked_in_the_handshake_data();
    void origin_is_checked_in_the_handshake();
    void port_in_use_is_logged_and_broadcasts_are_skipped();
    void stop_closes_phones_and_clears_count();
    void silent_peer_is_dropped_while_answering_phone_stays();
    void studio_entry_points_share_one_pairing_code();
    void removed_phone_is_closed_and_refused_at_its_next_auth();

private:
    // Starts a server on a free local port. Host, port and images are replaced whatever the caller
    // set; the executor is replaced only when it is empty, so callers set just the limits they
    // test. Returns null when the server is not available within 5 seconds, which callers must
    // check, as QVERIFY cannot be used in a function that returns a value.
    std::unique_ptr<WebSocketServer> started(WebSocketServerOptions options = {}) {
        options.host = u"127.0.0.1"_s;
        options.port = 0;
        if (!options.execute_button) options.execute_button = &threaded_executor;
        options.images = std::make_shared<NoImages>();
        auto server = std::make_unique<WebSocketServer>(std::move(options));
        server->start();
        if (!QTest::qWaitFor([&]() { return server->is_available(); }, 5000)) return nullptr;
        return server;
    }

    FreshDataHome home_;
};

void TestWebSocketServer::listening_is_logged_and_published() {
    // Created before the server starts, so that the first lines are caught too.
    CapturedLog log;
    auto server = started();
    QVERIFY(server);
    QVERIFY(server->port() != 0);
    // Waits, because the line may be logged after the server has become available. The count of 1
    // also rules out a repeated line.
    QTRY_COMPARE(log.count_out(u"Servidor WebSocket ativo em ws://127.0.0.1:%1"_s.arg(server->port())), 1);
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] SERVER_AVAILABLE=true"_s), 1);
    QCOMPARE(server->get_pair_code().size(), 32);
}

void TestWebSocketServer::pairing_stores_token_that_authenticates_later() {
    store::create_tab(u"Painel"_s, 2);
    auto server = started();
    QVERIFY(server);
    TestPhone phone;
    const QString token = phone.pair(server->port(), server->get_pair_code());
    QCOMPARE(token.size(), 43);
    // The greeting is two messages, at index 0 and 1. This is why the other tests look for the
    // first later message of a paired phone at index 2.
    QCOMPARE(phone.types(), (QStringList{u"connected"_s, u"sync"_s}));
    QCOMPARE(phone.message(1).value(u"tabs"_s).toArray().size(), 1);
    QVERIFY(store::is_auth_token_valid(token));
    QTRY_COMPARE(server->get_connected_client_count(), 1);

    phone.socket().close();
    // The second phone connects only after the count has dropped, so this is a plain later login
    // and not a takeover of a live connection.
    QTRY_COMPARE(server->get_connected_client_count(), 0);
    TestPhone later;
    // Spaces around the token do not prevent the login, and the reply carries the token without
    // them.
    QVERIFY(later.authenticate(server->port(), u"  "_s + token + u" "_s));
    QCOMPARE(later.message(0).value(u"auth_token"_s).toString(), token);
    QTRY_COMPARE(server->get_connected_client_count(), 1);
}

void TestWebSocketServer::rotated_code_refuses_new_pairing() {
    auto server = started();
    QVERIFY(server);
    const QString old_code = server->get_pair_code();
    TestPhone first;
    const QString token = first.pair(server->port(), old_code);
    QVERIFY(!token.isEmpty());
    // Rotation affects new pairings only: the phone paired with the old code is still counted at
    // the end.
    QVERIFY(server->rotate_pair_code() != old_code);

    TestPhone late;
    QVERIFY(late.open(server->port()));
    // Sent by hand because a refusal is expected. The error is the first message, so nothing of
    // the greeting or the panels reaches this phone before the server closes the connection.
    late.send(text_of({{u"type"_s, u"pair"_s}, {u"pair_code"_s, old_code}}));
    QCOMPARE(late.message(0).value(u"code"_s).toString(), u"invalid_pair_code"_s);
    QVERIFY(late.wait_closed());
    QCOMPARE(late.socket().closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QTRY_COMPARE(server->get_connected_client_count(), 1);
}

void TestWebSocketServer::reconnect_closes_stale_connection_with_reason() {
    auto server = started();
    QVERIFY(server);
    TestPhone stale;
    const QString token = stale.pair(server->port(), server->get_pair_code());
    // Starts after the first pairing, so only the disconnect caused by the takeover is counted.
    CapturedLog log;
    TestPhone fresh;
    // The same token on a second connection takes over from the first, so a phone that comes back
    // is not counted twice. The close reason tells the old connection why it ended.
    QVERIFY(fresh.authenticate(server->port(), token));

    QVERIFY(stale.wait_closed());
    QCOMPARE(stale.socket().closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QCOMPARE(stale.socket().closeReason(), u"Reconnected"_s);
    QVERIFY(fresh.is_open());
    QTRY_COMPARE(server->get_connected_client_count(), 1);
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] CLIENT_DISCONNECTED"_s), 1);
}

void TestWebSocketServer::two_phones_receive_every_broadcast() {
    auto server = started();
    QVERIFY(server);
    TestPhone a, b;
    QVERIFY(!a.pair(server->port(), server->get_pair_code(), u"A"_s).isEmpty());
    // Pairing does not use up the code: both phones pair with the same one.
    QVERIFY(!b.pair(server->port(), server->get_pair_code(), u"B"_s).isEmpty());
    QTRY_COMPARE(server->get_connected_client_count(), 2);

    // Made after both phones received their first sync, which listed no panels. A sync with one
    // panel can therefore only be the broadcast.
    store::create_tab(u"Novo"_s, 1);
    // join() keeps the captured reference valid and means the call has returned before the phones
    // are read.
    std::thread([&server]() { server->broadcast_sync(); }).join();  // from another thread, like the GUI
    const QJsonObject seen_by_a = a.message(2);
    QCOMPARE(seen_by_a.value(u"type"_s).toString(), u"sync"_s);
    QCOMPARE(seen_by_a.value(u"tabs"_s).toArray().size(), 1);
    QCOMPARE(b.message(2), seen_by_a);
    // Comparing the raw text goes further than comparing objects, where member order would not
    // show.
    QCOMPARE(a.raw(2), b.raw(2));
}

void TestWebSocketServer::presses_answer_in_order_from_many_threads() {
    auto server = started();
    QVERIFY(server);
    TestPhone a, b;
    QVERIFY(!a.pair(server->port(), server->get_pair_code()).isEmpty());
    QVERIFY(!b.pair(server->port(), server->get_pair_code()).isEmpty());
    constexpr int PRESSES = 25;
    for (int index = 0; index < PRESSES; ++index) {
        // Phone a uses ids 0 to 24 and phone b 1000 to 1024. The ranges do not overlap, so an
        // answer sent to the wrong phone fails the range check below.
        a.send(R"({"type":"execute_button","button_id":)" + QByteArray::number(index) + "}");
        b.send(R"({"type":"execute_button","button_id":)" + QByteArray::number(1000 + index) + "}");
    }

    for (TestPhone* phone : {&a, &b}) {
        const int offset = phone == &a ? 0 : 1000;
        // Each press brings two messages after the two of the greeting: 2 + 2 * 25 = 52, so the
        // last index is 51. Once that one is there, the loop can read the rest without a race.
        QVERIFY(!phone->message(2 + 2 * PRESSES - 1, 10000).isEmpty());
        QSet<qint64> accepted, answered;
        for (int index = 2; index < phone->message_count(); ++index) {
            const QJsonObject message = phone->message(index);
            const qint64 id = message.value(u"button_id"_s).toInteger();
            QVERIFY(id >= offset && id < offset + PRESSES);
            if (message.value(u"type"_s).toString() == u"executed"_s) {
                QCOMPARE(message.value(u"status"_s).toString(), u"accepted"_s);
                accepted.insert(id);
            } else {
                QCOMPARE(message.value(u"type"_s).toString(), u"execution_result"_s);
                // Order is required only within one press. Messages of different presses may be
                // mixed, because each result comes from its own thread.
                QVERIFY2(accepted.contains(id), "execution_result before executed");
                QCOMPARE(message.value(u"status"_s).toString(), u"success"_s);
                answered.insert(id);
            }
        }
        // Sets drop repeats, so 25 ids in each mean that every press was both accepted and
        // answered.
        QCOMPARE(accepted.size(), PRESSES);
        QCOMPARE(answered.size(), PRESSES);
    }
}

void TestWebSocketServer::huge_message_drops_only_that_connection() {
    WebSocketServerOptions options;
    options.max_incoming_message_bytes = 4096;
    auto server = started(std::move(options));
    QVERIFY(server);
    TestPhone flooding, calm;
    QVERIFY(!flooding.pair(server->port(), server->get_pair_code()).isEmpty());
    QVERIFY(!calm.pair(server->port(), server->get_pair_code()).isEmpty());

    // Well-formed JSON of a known type, about 100,000 bytes against a limit of 4096, so its size
    // is the only reason to drop it.
    flooding.send(R"({"type":"request_sync","pad":")" + QByteArray(100000, 'x') + "\"}");
    QVERIFY(flooding.wait_closed());
    QTRY_COMPARE(server->get_connected_client_count(), 1);
    // The other phone must still get an answer, which shows that the limit ends one connection and
    // not the server.
    calm.send(R"({"type":"request_sync"})");
    QCOMPARE(calm.message(2).value(u"type"_s).toString(), u"sync"_s);
}

void TestWebSocketServer::binary_frame_gets_invalid_json() {
    auto server = started();
    QVERIFY(server);
    TestPhone phone;
    QVERIFY(!phone.pair(server->port(), server->get_pair_code()).isEmpty());
    // The bytes are valid JSON, so the error comes from the frame being binary. The connection
    // stays open, as the text request that follows is answered.
    phone.send_binary(R"({"type":"request_sync"})");
    QCOMPARE(phone.message(2).value(u"code"_s).toString(), u"invalid_json"_s);
    phone.send(R"({"type":"request_sync"})");
    QCOMPARE(phone.message(3).value(u"type"_s).toString(), u"sync"_s);
}

void TestWebSocketServer::idle_connections_time_out_and_floods_drop_the_oldest() {
    WebSocketServerOptions options;
    options.max_unauthorised_connections = 3;
    options.authentication_timeout = std::chrono::milliseconds(1500);
    auto server = started(std::move(options));
    QVERIFY(server);
    TestPhone paired;
    const QString token = paired.pair(server->port(), server->get_pair_code());
    QVERIFY(!token.isEmpty());

    TestPhone idle[3];
    for (TestPhone& phone : idle) QVERIFY(phone.open(server->port()));
    // A fourth makes room by dropping the oldest, which gets no message.
    TestPhone newcomer;
    QVERIFY(newcomer.open(server->port()));
    QVERIFY(idle[0].wait_closed());
    QCOMPARE(idle[0].message_count(), 0);
    // Authorised phones are neither counted nor dropped.
    paired.send(R"({"type":"request_sync"})");
    QCOMPARE(paired.message(2).value(u"type"_s).toString(), u"sync"_s);

    for (TestPhone* phone : {&idle[1], &idle[2], &newcomer}) {
        QCOMPARE(phone->message(0, 5000).value(u"code"_s).toString(), u"authentication_required"_s);
        QVERIFY(phone->wait_closed());
    }
    TestPhone after;
    QVERIFY(after.authenticate(server->port(), token));
}

void TestWebSocketServer::idle_flood_locks_out_neither_pairing_nor_paired_phones() {
    auto server = started();  // the Studio's own limits
    QVERIFY(server);
    TestPhone paired;
    const QString token = paired.pair(server->port(), server->get_pair_code(), u"Paired"_s);
    QVERIFY(!token.isEmpty());

    // Idle sockets from three hosts, more than all the slots together: some finish the WebSocket
    // handshake, some never start it. Two of the hosts are not the phones' address.
    std::vector<RawPeer> idle;
    const char* sources[] = {"127.0.0.2", "127.0.0.3", "127.0.0.1"};
    for (const char* source : sources) {
        for (int index = 0; index < 20; ++index) {
            RawPeer peer;
            QVERIFY(peer.connect_from(source, server->port()));
            if (index % 2 == 0) QVERIFY(peer.handshake().startsWith("HTTP/1.1 101"));
            idle.push_back(std::move(peer));
        }
    }
    // One host keeps at most its share, all of them together at most the slots; the oldest went first.
    QTRY_COMPARE(count_cut_off(idle), int(idle.size()) - MAX_UNAUTHORISED_CONNECTIONS);
    QVERIFY(idle.front().is_cut_off());
    QVERIFY(!idle.back().is_cut_off());

    TestPhone pairing, returning;
    QVERIFY(!pairing.pair(server->port(), server->get_pair_code(), u"New"_s).isEmpty());
    QVERIFY(returning.authenticate(server->port(), token));
    QTRY_COMPARE(server->get_connected_client_count(), 2);  // the returning phone replaced its old connection
    QVERIFY(paired.wait_closed());
    QCOMPARE(paired.socket().closeReason(), u"Reconnected"_s);

    // More flood after the phones are in does not touch them.
    for (int index = 0; index < 40; ++index) {
        RawPeer peer;
        QVERIFY(peer.connect_from("127.0.0.1", server->port()));
        idle.push_back(std::move(peer));
    }
    QTRY_COMPARE(count_cut_off(idle), int(idle.size()) - MAX_UNAUTHORISED_CONNECTIONS);
    pairing.send(R"({"type":"request_sync"})");
    returning.send(R"({"type":"request_sync"})");
    QCOMPARE(pairing.message(2).value(u"type"_s).toString(), u"sync"_s);
    QCOMPARE(returning.message(2).value(u"type"_s).toString(), u"sync"_s);
    QCOMPARE(server->get_connected_client_count(), 2);
}

void TestWebSocketServer::reader_that_never_reads_is_aborted_data() {
    QTest::addColumn<quint8>("opcode");
    QTest::addColumn<QByteArray>("payload");
    // A ping is answered by the WebSocket layer itself, unauthorised or not; a message that is not JSON
    // gets "invalid_json" and leaves the connection open.
    QTest::newRow("ping flood") << quint8(0x9) << QByteArray(125, 'p');
    QTest::newRow("request flood") << quint8(0x1) << QByteArray("x");
}

void TestWebSocketServer::reader_that_never_reads_is_aborted() {
    QFETCH(quint8, opcode);
    QFETCH(QByteArray, payload);
    auto server = started();
    QVERIFY(server);
    TestPhone phone;
    QVERIFY(!phone.pair(server->port(), server->get_pair_code()).isEmpty());

    CapturedLog log;
    RawPeer reader;
    QVERIFY(reader.connect_from("127.0.0.1", server->port(), 4096));
    QVERIFY(reader.handshake().startsWith("HTTP/1.1 101"));
    // Far more answers than the kernel buffers on both sides and the Studio's bound together hold; the
    // Studio must give up on the reader long before.
    constexpr qint64 GIVE_UP_AFTER = 256ll * 1024 * 1024;
    qint64 sent = 0;
    while (sent < GIVE_UP_AFTER && reader.send_frame(opcode, payload)) sent += 6 + payload.size();
    QVERIFY2(sent < GIVE_UP_AFTER, "the Studio kept queueing answers for a client that never reads");
    QTRY_VERIFY(reader.drained_to_end());
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] CLIENT_ABORTED reason=send_queue_full"_s), 1);

    QVERIFY(phone.is_open());
    phone.send(R"({"type":"request_sync"})");
    QCOMPARE(phone.message(2).value(u"type"_s).toString(), u"sync"_s);
}

void TestWebSocketServer::origin_is_checked_in_the_handshake_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the Studio's own page") << u"http://127.0.0.1:%1"_s << true;
    QTest::newRow("the Studio's own page by name") << u"http://localhost:%1"_s << true;
    QTest::newRow("another site") << u"http://evil.example:%1"_s << false;
    QTest::newRow("another port of this computer") << u"http://127.0.0.1:1%1"_s << false;
}

void TestWebSocketServer::origin_is_checked_in_the_handshake() {
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    constexpr quint16 ICON_PORT = 5123;
    WebSocketServerOptions options;
    options.icon_port = ICON_PORT;
    auto server = started(std::move(options));
    QVERIFY(server);
    CapturedLog log;

    // A browser names the page that opens the socket.
    QWebSocket browser(origin.arg(ICON_PORT));
    QSignalSpy connected(&browser, &QWebSocket::connected);
    QSignalSpy received(&browser, &QWebSocket::textMessageReceived);
    browser.open(QUrl(u"ws://127.0.0.1:%1/"_s.arg(server->port())));
    if (accepted) {
        QVERIFY(connected.wait(5000));
        browser.sendTextMessage(u"{\"type\":\"pair\",\"pair_code\":\"%1\"}"_s.arg(server->get_pair_code()));
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(
            QJsonDocument::fromJson(received.first().first().toString().toUtf8()).object().value(u"type"_s),
            u"connected"_s);
        QCOMPARE(log.count_out(u"[WEBSOCKET] ORIGIN_REFUSED origin=%1"_s.arg(origin.arg(ICON_PORT))), 0);
    } else {
        QTRY_COMPARE(browser.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(connected.isEmpty());
        QTRY_COMPARE(log.count_out(u"[WEBSOCKET] ORIGIN_REFUSED origin=%1"_s.arg(origin.arg(ICON_PORT))), 1);
        // Refused in the handshake itself, with an HTTP error rather than an upgrade.
        RawPeer raw;
        QVERIFY(raw.connect_from("127.0.0.1", server->port()));
        const QByteArray answer = raw.handshake(origin.arg(ICON_PORT).toUtf8());
        QVERIFY2(answer.startsWith("HTTP/1.1 4"), answer.constData());
    }
}

void TestWebSocketServer::port_in_use_is_logged_and_broadcasts_are_skipped() {
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost));
    CapturedLog log;
    WebSocketServerOptions options;
    options.host = u"127.0.0.1"_s;
    options.port = occupant.serverPort();
    options.images = std::make_shared<NoImages>();
    WebSocketServer server(std::move(options));
    server.start();
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] START_ERROR_PORT_IN_USE port=%1"_s.arg(occupant.serverPort())),
                 1);
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] SERVER_AVAILABLE=false"_s), 1);
    QVERIFY(!server.is_available());
    server.broadcast_sync();
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] BROADCAST_SKIPPED reason=server_unavailable"_s), 1);
    server.send_execution_result_from_thread(1, actions::success());  // dropped quietly
    QCOMPARE(server.get_connected_client_count(), 0);
}

void TestWebSocketServer::stop_closes_phones_and_clears_count() {
    auto server = started();
    QVERIFY(server);
    TestPhone phone;
    QVERIFY(!phone.pair(server->port(), server->get_pair_code()).isEmpty());
    QTRY_COMPARE(server->get_connected_client_count(), 1);
    server->stop();
    // Checked without waiting: stop() must have cleared the state by the time it returns. Only the
    // phone's side of the close may take longer.
    QVERIFY(!server->is_available());
    QCOMPARE(server->get_connected_client_count(), 0);
    QVERIFY(phone.wait_closed());
}

void TestWebSocketServer::silent_peer_is_dropped_while_answering_phone_stays() {
    WebSocketServerOptions options;
    options.keepalive_interval = std::chrono::milliseconds(300);
    options.authentication_timeout = std::chrono::milliseconds(0);  // only the keep-alive may end it
    auto server = started(std::move(options));
    QVERIFY(server);
    TestPhone phone;  // answers pings like every WebSocket client
    QVERIFY(!phone.pair(server->port(), server->get_pair_code()).isEmpty());

    // A peer that completed the handshake and then went silent (a phone that lost its Wi-Fi).
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(silent.waitForConnected(5000));
    silent.write(
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QTRY_VERIFY(silent.bytesAvailable() > 0);
    QVERIFY(silent.readAll().startsWith("HTTP/1.1 101"));
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 5000);

    QVERIFY(phone.is_open());
    QCOMPARE(server->get_connected_client_count(), 1);
    phone.send(R"({"type":"request_sync"})");
    QCOMPARE(phone.message(2).value(u"type"_s).toString(), u"sync"_s);
}

void TestWebSocketServer::studio_entry_points_share_one_pairing_code() {
    CapturedLog log;
    broadcast_sync();  // no server yet
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] BROADCAST_SKIPPED reason=server_unavailable"_s), 1);
    // The code can be asked for before any server exists, and asking again must not make a new
    // one, or a code already on display would stop working.
    const QString code = get_pair_code();
    QCOMPARE(code.size(), 32);
    QCOMPARE(get_pair_code(), code);

    WebSocketServerOptions options;
    options.host = u"127.0.0.1"_s;
    options.port = 0;
    options.execute_button = &threaded_executor;
    options.images = std::make_shared<NoImages>();
    start_websocket_server(std::move(options));
    QTRY_VERIFY(is_websocket_server_available());
    // Called while the server runs; the next line shows that the new code is what later callers
    // get.
    const QString rotated = rotate_pair_code();
    QVERIFY(rotated != code);
    QCOMPARE(get_pair_code(), rotated);
    QCOMPARE(get_connected_client_count(), 0);

    stop_websocket_server();
    QVERIFY(!is_websocket_server_available());
    QCOMPARE(get_pair_code(), rotated);  // the code outlives the server
}

void TestWebSocketServer::removed_phone_is_closed_and_refused_at_its_next_auth() {
    auto server = started();
    QVERIFY(server);
    TestPhone lost, kept;
    const QString lost_token = lost.pair(server->port(), server->get_pair_code(), u"Perdido"_s);
    const QString kept_token = kept.pair(server->port(), server->get_pair_code(), u"Fica"_s);
    QTRY_COMPARE(server->get_connected_auth_tokens(), (QSet<QString>{lost_token, kept_token}));

    // What the settings panel does: delete the row, then ask the link (from another thread) to close.
    const QList<store::PairedDevice> devices = store::get_paired_devices();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(store::delete_paired_device(devices[0].id), std::optional<QString>(lost_token));
    std::thread([&server, &lost_token]() { server->revoke_auth_token(lost_token); }).join();

    const QJsonObject told = lost.message(2);
    QCOMPARE(told.value(u"type"_s).toString(), u"error"_s);
    QCOMPARE(told.value(u"code"_s).toString(), u"invalid_auth_token"_s);
    QVERIFY(lost.wait_closed());
    QCOMPARE(lost.socket().closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QTRY_COMPARE(server->get_connected_client_count(), 1);
    QCOMPARE(server->get_connected_auth_tokens(), QSet<QString>{kept_token});

    // Its next "auth" is refused; the other phone still works, and a new pairing is still possible.
    TestPhone again;
    QVERIFY(again.open(server->port()));
    again.send(text_of({{u"type"_s, u"auth"_s}, {u"auth_token"_s, lost_token}}));
    QCOMPARE(again.message(0).value(u"code"_s).toString(), u"invalid_auth_token"_s);
    QVERIFY(again.wait_closed());
    QVERIFY(kept.is_open());
    kept.send(R"({"type":"request_sync"})");
    QCOMPARE(kept.message(2).value(u"type"_s).toString(), u"sync"_s);
    TestPhone repaired;
    QVERIFY(!repaired.pair(server->port(), server->get_pair_code(), u"Perdido"_s).isEmpty());
    QTRY_COMPARE(server->get_connected_client_count(), 2);
}

QTEST_GUILESS_MAIN(TestWebSocketServer)
#include "test_websocket_server.moc"
