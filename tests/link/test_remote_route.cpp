// The browser remote's route on the icon HTTP server: the page's files with their content types and a
// strict Content-Security-Policy, the WebSocket port for the page, and every other path refused, over
// raw sockets on 127.0.0.1 and at the level of the route itself.

#include "http_exchange.h"
#include "link/icon_http_server.h"
#include "link/remote_files.h"
#include "link_test_support.h"
#include "remote/remote_page.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::link;
using namespace nuvero::link::testing;
using namespace Qt::StringLiterals;

namespace {

// Sends raw GET requests to an IconHttpServer started once in initTestCase and checks status,
// headers and body, mostly under /remote. The expected bodies are read from the same compiled-in
// resources, and two files planted in the assets folder serve as an icon that may be fetched and a
// picture that may not. No WebSocket server runs here: this port is only a number that the policy
// header and link.json have to repeat. The pairing address is tested without the server.
constexpr quint16 TEST_WEBSOCKET_PORT = 45123;

// The target goes into the request line exactly as given, so dot segments, percent escapes and
// backslashes are not tidied up before they are sent.
Reply get(quint16 port, const QByteArray& target) {
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Gives empty bytes for a name that is not compiled in, so such a name adds 0 to the size total in
// page_files_are_compiled_in.
QByteArray resource_bytes(const QString& name) {
    QFile file(u":/remote/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestRemoteRoute : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { server_.reset(); }

    void page_files_are_compiled_in();
    void serves_page_files_data();
    void serves_page_files();
    void every_answer_carries_the_policy();
    void page_has_no_inline_script_or_style();
    void link_description_names_the_websocket_port();
    void bare_route_redirects_to_the_page();
    void refuses_everything_else_data();
    void refuses_everything_else();
    void icons_are_served_as_before();
    void pairing_address_keeps_the_code_in_the_fragment_data();
    void pairing_address_keeps_the_code_in_the_fragment();

private:
    // Declared first, so it is constructed before initTestCase asks for the assets folder and
    // destroyed after the server.
    FreshDataHome home_;
    std::unique_ptr<IconHttpServer> server_;
    quint16 port_ = 0;
};

void TestRemoteRoute::initTestCase() {
    const QString folder = shell::generated_assets_folder();
    QFile icon(QDir(folder).filePath(u"button_3_icon.png"_s));
    QVERIFY(icon.open(QIODevice::WriteOnly));
    icon.write("PNG");
    icon.close();
    QFile pairing(QDir(folder).filePath(u"pairing_qr.png"_s));
    QVERIFY(pairing.open(QIODevice::WriteOnly));
    // The word is a marker: refuses_everything_else looks for it in the bodies of refused
    // requests.
    pairing.write("secret");
    pairing.close();

    IconHttpServerOptions options;
    options.host = u"127.0.0.1"_s;
    options.port = 0;
    // Kept apart from options.port, which is the HTTP port: this one is only announced to the
    // page.
    options.remote_websocket_port = TEST_WEBSOCKET_PORT;
    server_ = std::make_unique<IconHttpServer>(options);
    server_->start();
    QTRY_VERIFY(server_->is_listening());
    port_ = server_->port();
}

void TestRemoteRoute::page_files_are_compiled_in() {
    const QStringList names = remote::remote_file_names();
    for (const QString& name :
         {u"index.html"_s, u"app.js"_s, u"link.js"_s, u"deck.js"_s, u"style.css"_s, u"sw.js"_s,
          u"manifest.webmanifest"_s, u"icon-192.png"_s, u"icon-512.png"_s}) {
        QVERIFY2(names.contains(name), qPrintable(name));
    }
    // The page, its scripts and styles stay light (pictures aside).
    qsizetype total = 0;
    // PNG and SVG files are left out of the sum; everything else together must stay below 102400
    // bytes.
    for (const QString& name : names) {
        if (!name.endsWith(u".png"_s) && !name.endsWith(u".svg"_s)) total += resource_bytes(name).size();
    }
    QVERIFY2(total < 100 * 1024, qPrintable(QString::number(total)));
}

void TestRemoteRoute::serves_page_files_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content_type");
    QTest::newRow("page") << QByteArray("/remote/") << u"index.html"_s
                          << QByteArray("text/html; charset=utf-8");
    QTest::newRow("page by name") << QByteArray("/remote/index.html") << u"index.html"_s
                                  << QByteArray("text/html; charset=utf-8");
    // The query has to be cut off before the file is looked up: /remote/?from=qr must give the
    // same bytes as /remote/.
    QTest::newRow("fragment and query ignored")
        << QByteArray("/remote/?from=qr") << u"index.html"_s << QByteArray("text/html; charset=utf-8");
    QTest::newRow("module") << QByteArray("/remote/app.js") << u"app.js"_s
                            << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("styles") << QByteArray("/remote/style.css") << u"style.css"_s
                            << QByteArray("text/css; charset=utf-8");
    QTest::newRow("worker") << QByteArray("/remote/sw.js") << u"sw.js"_s
                            << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("manifest") << QByteArray("/remote/manifest.webmanifest") << u"manifest.webmanifest"_s
                              << QByteArray("application/manifest+json");
    QTest::newRow("png icon") << QByteArray("/remote/icon-192.png") << u"icon-192.png"_s
                              << QByteArray("image/png");
    QTest::newRow("svg icon") << QByteArray("/remote/icon.svg") << u"icon.svg"_s
                              << QByteArray("image/svg+xml");
}

void TestRemoteRoute::serves_page_files() {
    QFETCH(QByteArray, target);
    QFETCH(QString, file);
    QFETCH(QByteArray, content_type);
    const Reply reply = get(port_, target);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers.value("content-type"), content_type);
    QCOMPARE(reply.body, resource_bytes(file));
    // Compares the announced length with the bytes received, so an answer cut short or with extra
    // bytes fails.
    QCOMPARE(reply.headers.value("content-length"), QByteArray::number(reply.body.size()));
    // no-cache lets a browser keep a copy but makes it ask again before using it, unlike the long
    // lifetime given to icons.
    QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
}

void TestRemoteRoute::every_answer_carries_the_policy() {
    // The policy is first checked for its key parts and then used as the exact value for the
    // answers, so a weaker policy cannot pass merely because server and test call the same
    // function.
    const QByteArray expected = remote_content_security_policy(TEST_WEBSOCKET_PORT);
    QVERIFY(expected.contains("default-src 'none'"));
    QVERIFY(expected.contains("script-src 'self';"));
    QVERIFY(expected.contains("connect-src 'self' ws://*:45123;"));
    QVERIFY(expected.contains("frame-ancestors 'none'"));
    // Rules out both 'unsafe-inline' and 'unsafe-eval' anywhere in the policy.
    QVERIFY(!expected.contains("unsafe"));
    // The list mixes a page, a script, an unknown name and the JSON answer, so the header is
    // required on a 404 too.
    for (const QByteArray& target : {QByteArray("/remote/"), QByteArray("/remote/app.js"),
                                     QByteArray("/remote/nope"), QByteArray("/remote/link.json")}) {
        QCOMPARE(get(port_, target).headers.value("content-security-policy"), expected);
    }
}

void TestRemoteRoute::page_has_no_inline_script_or_style() {
    const QString page = QString::fromUtf8(resource_bytes(u"index.html"_s));
    // Matches an opening script tag with no src= before its closing bracket: <script> matches,
    // <script type="module" src="app.js"> does not. Inline code has to stay out because script-src
    // 'self' makes the browser refuse to run it.
    static const QRegularExpression script(u"<script(?![^>]*\\bsrc=)[^>]*>"_s);
    QVERIFY2(!script.match(page).hasMatch(), "every script is a file of its own");
    QVERIFY(!page.contains(u"<style"_s));
    QVERIFY(!page.contains(u" style="_s));
    QVERIFY(!page.contains(u" on"_s + u"click="_s));
}

void TestRemoteRoute::link_description_names_the_websocket_port() {
    const Reply reply = get(port_, "/remote/link.json");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers.value("content-type"), QByteArray("application/json"));
    // no-store keeps the browser from holding on to an answer that names an old port.
    QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
    const QJsonObject description = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(description.value(u"websocket_port"_s).toInt(), int(TEST_WEBSOCKET_PORT));
    // The port must be the only key, so adding a field to link.json means changing this test as
    // well.
    QCOMPARE(description.size(), 1);
}

void TestRemoteRoute::bare_route_redirects_to_the_page() {
    const Reply reply = get(port_, "/remote");
    QCOMPARE(reply.status, 301);
    // The final slash matters to relative links: from /remote/ the name app.js resolves to
    // /remote/app.js, but from /remote it would resolve to /app.js.
    QCOMPARE(reply.headers.value("location"), QByteArray("/remote/"));
}

void TestRemoteRoute::refuses_everything_else_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("unknown file") << QByteArray("/remote/secret.txt");
    // With the dots resolved this is /icons/button_3_icon.png, a file that exists and is served
    // under its own path, so the 404 shows a refusal and not a missing file.
    QTest::newRow("dot dot") << QByteArray("/remote/../icons/button_3_icon.png");
    QTest::newRow("encoded dot dot") << QByteArray("/remote/%2e%2e/%2e%2e/etc/passwd");
    QTest::newRow("encoded slash") << QByteArray("/remote/..%2fdata%2fremotecontrol.db");
    QTest::newRow("backslash") << QByteArray("/remote/..\\data\\identity.json");
    // Decoded, this would be app.js, which is served; the 404 shows that escaped names are not
    // accepted as another spelling.
    QTest::newRow("encoded name") << QByteArray("/remote/app%2ejs");
    QTest::newRow("sub folder") << QByteArray("/remote/page/app.js");
    // :/remote/app.js is the path under which the file is compiled in, and it must not work as a
    // name in the URL.
    QTest::newRow("resource path") << QByteArray("/remote/:/remote/app.js");
    QTest::newRow("hidden") << QByteArray("/remote/.app.js");
    QTest::newRow("upper case") << QByteArray("/remote/APP.JS");
    QTest::newRow("trailing slash") << QByteArray("/remote/app.js/");
    // This picture does exist in the assets folder, but the page's route must not reach it.
    QTest::newRow("pairing picture") << QByteArray("/remote/pairing_qr.png");
    QTest::newRow("prefix look-alike") << QByteArray("/remotex/app.js");
    QTest::newRow("database") << QByteArray("/remote/remotecontrol.db");
}

void TestRemoteRoute::refuses_everything_else() {
    QFETCH(QByteArray, target);
    const Reply reply = get(port_, target);
    QCOMPARE(reply.status, 404);
    // Besides the planted picture, this covers the row for /remote/secret.txt: a 404 body that
    // repeated the requested path would fail here.
    QVERIFY(!reply.body.contains("secret"));
}

void TestRemoteRoute::icons_are_served_as_before() {
    const Reply icon = get(port_, "/icons/button_3_icon.png?v=00");
    QCOMPARE(icon.status, 200);
    QCOMPARE(icon.body, QByteArray("PNG"));
    // The lifetime is in seconds: 365 days of 86400 seconds make 31536000.
    QCOMPARE(icon.headers.value("cache-control"), QByteArray("public, max-age=31536000"));
    QVERIFY(!icon.headers.contains("content-security-policy"));
    // pairing_qr.png lies in the same folder as the icon just served, so being in that folder is
    // not enough to be handed out.
    QCOMPARE(get(port_, "/icons/pairing_qr.png").status, 404);
    QCOMPARE(get(port_, "/icons/app.js").status, 404);
}

void TestRemoteRoute::pairing_address_keeps_the_code_in_the_fragment_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // The code contains - and _, which must appear in the address unescaped.
    QTest::newRow("lan") << u"192.168.0.12"_s << quint16(8766) << u"abcDEF-_0123456789abcdefghijklmn"_s
                         << u"http://192.168.0.12:8766/remote/#pair=abcDEF-_0123456789abcdefghijklmn"_s;
    QTest::newRow("other port") << u"10.1.2.3"_s << quint16(40000) << u"x"_s
                                << u"http://10.1.2.3:40000/remote/#pair=x"_s;
}

void TestRemoteRoute::pairing_address_keeps_the_code_in_the_fragment() {
    QFETCH(QString, host);
    QFETCH(quint16, port);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    const QString address = remote_pairing_address(host, port, code);
    QCOMPARE(address, expected);
    const QUrl url(address);
    QCOMPARE(url.path(), u"/remote/"_s);
    // A browser does not send the fragment with its request, so a code kept there stays out of the
    // request line; in the query it would be sent to the server.
    QVERIFY(!url.query().contains(code));
    QCOMPARE(url.fragment(), u"pair="_s + code);
}

QTEST_GUILESS_MAIN(TestRemoteRoute)
#include "test_remote_route.moc"
