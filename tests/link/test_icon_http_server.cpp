// The icon HTTP server over raw sockets on 127.0.0.1: what it serves, what it refuses, and how it treats
// odd, slow and oversized requests.

#include "http_exchange.h"
#include "link/icon_http_server.h"
#include "link_test_support.h"
#include "support/captured_log.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace nuvero;
using namespace nuvero::link;
using namespace nuvero::link::testing;
using nuvero::testing::CapturedLog;
using namespace Qt::StringLiterals;

namespace {

// One server is started in initTestCase() and shared by most tests, which send a single raw
// request and check the status, headers and body that come back; tests that need other limits or a
// taken port build a second server. The files they ask for are written once into the generated
// folder of the temporary data home and stay there for the whole run. The blocking calls in
// exchange() do not run this thread's event loop, so the server has to answer from threads of its
// own. A connection that fails or closes without an answer reads as status 0.
Reply get(quint16 port, const QByteArray& target, const QString& source = {}) {
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", source);
}

// A failed check here records the failure but returns only from this helper, so the calling test
// goes on to its next line.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestIconHttpServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { server_.reset(); }

    void serves_image_with_headers();
    void serves_large_file_whole();
    void not_found_data();
    void not_found();
    void other_methods_are_not_implemented_data();
    void other_methods_are_not_implemented();
    void malformed_request_line_is_bad_request();
    void oversized_head_is_refused();
    void slow_client_is_cut_off_without_blocking_others();
    void slow_and_non_reading_hosts_starve_no_one();
    void port_in_use_is_logged();

private:
    QString folder() const { return shell::generated_assets_folder(); }

    // Declared before server_ because its constructor sets up the data home that folder() depends
    // on. Members are destroyed in reverse order, so the folder also outlives the server.
    FreshDataHome home_;
    std::unique_ptr<IconHttpServer> server_;
    quint16 port_ = 0;
    QByteArray large_;
};

void TestIconHttpServer::initTestCase() {
    write_file(QDir(folder()).filePath(u"button_7_icon.png"_s), "PNGDATA");
    write_file(QDir(folder()).filePath(u"my icon.jpg"_s), "JPEG");
    write_file(QDir(folder()).filePath(u"drawing.svg"_s), "<svg/>");
    write_file(QDir(folder()).filePath(u"pairing_qr.png"_s), "secret pairing code");
    write_file(QDir(home_.path()).filePath(u"outside.png"_s), "outside");
    QFile::link(QDir(home_.path()).filePath(u"outside.png"_s), QDir(folder()).filePath(u"escape.png"_s));
    QDir(folder()).mkpath(u"sub"_s);
    write_file(QDir(folder()).filePath(u"sub/deep.png"_s), "deep");
    large_ = QByteArray(3 * 1024 * 1024, 'L');
    write_file(QDir(folder()).filePath(u"large.webp"_s), large_);

    IconHttpServerOptions options;
    options.host = u"127.0.0.1"_s;
    // Port 0 lets the system choose a free port, so runs at the same time do not collide. The real
    // number is known only once the server listens, hence the wait before port() is read.
    options.port = 0;
    // Short enough for the slow-client test to reach the deadline within the 5 seconds its socket
    // calls wait.
    options.request_timeout = std::chrono::milliseconds(1500);
    options.max_workers = 2;
    server_ = std::make_unique<IconHttpServer>(options);  // folder: the data home's generated images
    server_->start();
    QTRY_VERIFY(server_->is_listening());
    port_ = server_->port();
}

void TestIconHttpServer::serves_image_with_headers() {
    // The picture is found by its name; the query only makes the address differ, and the request
    // for the second file works without one.
    const Reply reply = get(port_, "/icons/button_7_icon.png?v=0123456789abcdef");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray("PNGDATA"));
    QCOMPARE(reply.headers.value("content-type"), QByteArray("image/png"));
    QCOMPARE(reply.headers.value("content-length"), QByteArray("7"));
    // 31536000 seconds are 365 days. Such a long lifetime works because a changed picture gets
    // another hash and with it another address.
    QCOMPARE(reply.headers.value("cache-control"), QByteArray("public, max-age=31536000"));

    const Reply spaced = get(port_, "/icons/my%20icon.jpg");
    QCOMPARE(spaced.status, 200);
    QCOMPARE(spaced.headers.value("content-type"), QByteArray("image/jpeg"));
    QCOMPARE(spaced.body, QByteArray("JPEG"));
}

void TestIconHttpServer::serves_large_file_whole() {
    const Reply reply = get(port_, "/icons/large.webp");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers.value("content-type"), QByteArray("image/webp"));
    // The size is compared first for a readable message. The contents then go through QVERIFY,
    // which does not try to print 3 MiB when they differ.
    QCOMPARE(reply.body.size(), large_.size());
    QVERIFY(reply.body == large_);
}

void TestIconHttpServer::not_found_data() {
    QTest::addColumn<QByteArray>("target");
    // This file exists in the folder, yet the answer has the same status as for a missing one.
    QTest::newRow("pairing qr") << QByteArray("/icons/pairing_qr.png");
    QTest::newRow("pairing qr with query") << QByteArray("/icons/pairing_qr.png?v=1");
    QTest::newRow("missing") << QByteArray("/icons/button_8_icon.png");
    QTest::newRow("svg") << QByteArray("/icons/drawing.svg");
    QTest::newRow("sub-folder") << QByteArray("/icons/sub/deep.png");
    QTest::newRow("encoded backslash") << QByteArray("/icons/sub%5Cdeep.png");
    QTest::newRow("two dots") << QByteArray("/icons/..%2F..%2Fdata%2Fremotecontrol.db");
    // The raw socket sends the dots as written, whereas many HTTP clients would shorten the path
    // before sending it.
    QTest::newRow("plain traversal") << QByteArray("/icons/../outside.png");
    QTest::newRow("link out of folder") << QByteArray("/icons/escape.png");
    QTest::newRow("other route") << QByteArray("/button_7_icon.png");
    QTest::newRow("bare prefix") << QByteArray("/icons/");
    QTest::newRow("database") << QByteArray("/icons/remotecontrol.db");
}

void TestIconHttpServer::not_found() {
    QFETCH(QByteArray, target);
    const Reply reply = get(port_, target);
    QCOMPARE(reply.status, 404);
    // These words are the contents of pairing_qr.png and outside.png, so an answer that had status
    // 404 but still carried the file would fail.
    QVERIFY(!reply.body.contains("secret"));
    QVERIFY(!reply.body.contains("outside"));
}

void TestIconHttpServer::other_methods_are_not_implemented_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("POST") << QByteArray("POST");
    // HEAD is refused like the others, although it asks only for the headers of what GET would
    // return.
    QTest::newRow("HEAD") << QByteArray("HEAD");
    QTest::newRow("PUT") << QByteArray("PUT");
    QTest::newRow("DELETE") << QByteArray("DELETE");
}

void TestIconHttpServer::other_methods_are_not_implemented() {
    QFETCH(QByteArray, method);
    const Reply reply =
        exchange(port_, method + " /icons/button_7_icon.png HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    QCOMPARE(reply.status, 501);
    QVERIFY(!reply.body.contains("PNGDATA"));
}

void TestIconHttpServer::malformed_request_line_is_bad_request() {
    // The three requests lack a target, lack a version, and use a character that HTTP does not
    // allow in a method name.
    QCOMPARE(exchange(port_, "GET\r\n\r\n").status, 400);
    QCOMPARE(exchange(port_, "GET /icons/button_7_icon.png\r\n\r\n").status, 400);
    QCOMPARE(exchange(port_, "G@T /icons/button_7_icon.png HTTP/1.1\r\n\r\n").status, 400);
    // A bare line feed ends a head too.
    QCOMPARE(exchange(port_, "GET /icons/button_7_icon.png HTTP/1.0\n\n").status, 200);
}

void TestIconHttpServer::oversized_head_is_refused() {
    // The head is complete and well formed, so its size is the only reason for the refusal.
    const Reply reply = exchange(
        port_, "GET /icons/button_7_icon.png HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n");
    QCOMPARE(reply.status, 431);
}

void TestIconHttpServer::slow_client_is_cut_off_without_blocking_others() {
    // Two slow clients take both workers; a third client waits for a worker, not for the slow ones to finish.
    QTcpSocket slow_a, slow_b;
    for (QTcpSocket* slow : {&slow_a, &slow_b}) {
        slow->connectToHost(QHostAddress::LocalHost, port_);
        QVERIFY(slow->waitForConnected(5000));
        // The request line is sent without the blank line that ends a head, so the server has to
        // keep waiting for more.
        slow->write("GET /icons/button_7_icon.png HTTP/1.1\r\n");
        QVERIFY(slow->waitForBytesWritten(5000));
    }
    // The answer must come while both slow sockets are still open on this side, and within the 5
    // seconds exchange() waits for data.
    QCOMPARE(get(port_, "/icons/button_7_icon.png").status, 200);

    QByteArray answer;
    // The wait returns false once the server closes the connection; the readAll() after the loop
    // collects bytes that arrived together with the close.
    while (slow_a.state() == QAbstractSocket::ConnectedState && slow_a.waitForReadyRead(5000))
        answer += slow_a.readAll();
    answer += slow_a.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 408"), answer.constData());
}

void TestIconHttpServer::slow_and_non_reading_hosts_starve_no_one() {
    IconHttpServerOptions options;
    options.host = u"127.0.0.1"_s;
    options.port = 0;
    // Far longer than the 5-second waits in this test, so a pass must come from the limits on
    // connections and not from a timeout.
    options.request_timeout = std::chrono::seconds(60);  // no deadline comes to the rescue here
    options.max_workers = 4;
    // Two hosts with 2 connections each already equal the 4 workers, and the test still demands an
    // answer for a third host.
    options.max_connections_per_address = 2;
    IconHttpServer server(options);
    server.start();
    QTRY_VERIFY(server.is_listening());
    const quint16 port = server.port();
    // More than the socket buffers normally take, so the answer cannot be finished while the
    // client does not read.
    const QByteArray huge(16 * 1024 * 1024, 'H');
    write_file(QDir(folder()).filePath(u"huge.png"_s), huge);

    // One host trickles request heads that never end; only its share is let in, the rest are closed.
    std::vector<std::unique_ptr<QTcpSocket>> trickling;
    for (int index = 0; index < 10; ++index) {
        trickling.push_back(connected_from(u"127.0.0.2"_s, port));
        QVERIFY(trickling.back());
        // The server may already have closed a refused one: no need for the bytes to arrive.
        trickling.back()->write("GET /icons/button_7_icon.png HTTP/1.1\r\n");
        trickling.back()->flush();
    }
    const auto closed = [&trickling]() {
        return int(std::count_if(trickling.cbegin(), trickling.cend(), [](const auto& socket) {
            return socket->state() != QAbstractSocket::ConnectedState;
        }));
    };
    // Ten connections less the share of 2 leaves 8 closed. The retry also runs the event loop,
    // without which these sockets would not notice that the server closed them.
    QTRY_COMPARE(closed(), 8);

    // Another host asks for a large picture and never reads it: it holds workers, up to its share.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int index = 0; index < 2; ++index) {
        stalled.push_back(connected_from(u"127.0.0.3"_s, port));
        QVERIFY(stalled.back());
        // This limits Qt's own buffer and the next line the system's. Both are needed for the
        // server to feel soon that nothing is being read.
        stalled.back()->setReadBufferSize(1024);
        stalled.back()->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        stalled.back()->write("GET /icons/huge.png HTTP/1.1\r\n\r\n");
        QVERIFY(stalled.back()->waitForBytesWritten(5000));
    }
    // Waiting for the first bytes makes sure that the server is already writing both answers when
    // the phone starts asking.
    QTRY_VERIFY(std::all_of(stalled.cbegin(), stalled.cend(), [](const auto& socket) {
        return socket->bytesAvailable() > 0;  // their answers have started
    }));

    // A phone is answered, again and again, however long the others hold on.
    for (int round = 0; round < 6; ++round)
        QCOMPARE(get(port, "/icons/button_7_icon.png", u"127.0.0.1"_s).status, 200);
    // A host over its share is refused until it lets go of what it holds.
    QCOMPARE(get(port, "/icons/button_7_icon.png", u"127.0.0.2"_s).status, 0);
    // Destroying the sockets closes them, but the server learns of it a little later, so the next
    // request is repeated until it is let in.
    trickling.clear();
    QTRY_COMPARE(get(port, "/icons/button_7_icon.png", u"127.0.0.2"_s).status, 200);

    stalled.clear();  // reset: the workers writing to them give up at once
    server.stop();
    // The folder is shared with the other tests, so the extra file is removed once the server has
    // stopped.
    QFile::remove(QDir(folder()).filePath(u"huge.png"_s));
}

void TestIconHttpServer::port_in_use_is_logged() {
    // Created before the second server starts, so that the line about the failure is captured.
    CapturedLog log;
    IconHttpServerOptions options;
    options.host = u"127.0.0.1"_s;
    // The shared server still listens on this port, so the second one cannot take it.
    options.port = port_;
    IconHttpServer second(options);
    second.start();
    const auto reported = [&log]() {
        const QStringList lines = log.out_lines();
        // Only the start of the line is compared, as the reason after the colon may differ between
        // systems.
        return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.startsWith(u"Servidor de icones indisponivel: "_s);
        });
    };
    // The message may come after start() has returned, so the log is polled instead of read once.
    QTRY_VERIFY(reported());
    QVERIFY(!second.is_listening());
    // The failed start must leave the first server working.
    QCOMPARE(get(port_, "/icons/button_7_icon.png").status, 200);
}

QTEST_GUILESS_MAIN(TestIconHttpServer)
#include "test_icon_http_server.moc"
