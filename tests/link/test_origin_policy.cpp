// Which Origin headers may open a WebSocket: none (the phone app), or a page of the Studio's own icon
// server on this computer; every other site, port or scheme is refused.

#include "link/origin_policy.h"

#include <QtTest>

using namespace nuvero::link;
using namespace Qt::StringLiterals;

// Feeds is_allowed_websocket_origin a table of Origin strings and checks each verdict, first
// against a hand-written policy and then against the one current_origin_policy builds on the
// running machine. Each row of origins_data runs origins once with the same fixed policy, so a
// verdict depends on the row's string alone. The last test covers origin_for_log, which prepares
// an Origin for the log.
class TestOriginPolicy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void origins_data();
    void origins();
    void this_computer_is_known();
    void logged_origin_is_printable_and_short();
};

void TestOriginPolicy::origins_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("allowed");

    // A default QString is null and stands for a request without the header; the text "null"
    // further down is a header that was sent, and is refused.
    QTest::newRow("no origin (phone app)") << QString() << true;
    QTest::newRow("loopback") << u"http://127.0.0.1:8766"_s << true;
    QTest::newRow("other loopback address") << u"http://127.0.0.5:8766"_s << true;
    QTest::newRow("localhost") << u"http://localhost:8766"_s << true;
    QTest::newRow("localhost in capitals") << u"http://LOCALHOST:8766"_s << true;
    QTest::newRow("IPv6 loopback") << u"http://[::1]:8766"_s << true;
    QTest::newRow("own LAN address") << u"http://192.168.1.20:8766"_s << true;
    QTest::newRow("own second address") << u"http://10.0.0.7:8766"_s << true;
    QTest::newRow("own IPv6 address, zone left out") << u"http://[fe80::1234]:8766"_s << true;
    QTest::newRow("own host name") << u"http://studio-pc:8766"_s << true;
    QTest::newRow("own host name, other case") << u"http://Studio-PC:8766"_s << true;

    QTest::newRow("another computer") << u"http://192.168.1.21:8766"_s << false;
    QTest::newRow("another site") << u"http://evil.example:8766"_s << false;
    // This row and the next two begin with an accepted name or address, so a prefix comparison
    // would let them in; the whole host must match.
    QTest::newRow("site named like localhost") << u"http://localhost.evil.example:8766"_s << false;
    QTest::newRow("site named like the address") << u"http://127.0.0.1.evil.example:8766"_s << false;
    QTest::newRow("site named like the host") << u"http://studio-pc.evil.example:8766"_s << false;
    QTest::newRow("WebSocket port") << u"http://127.0.0.1:8765"_s << false;
    QTest::newRow("no port") << u"http://127.0.0.1"_s << false;
    QTest::newRow("https") << u"https://127.0.0.1:8766"_s << false;
    QTest::newRow("ws scheme") << u"ws://127.0.0.1:8766"_s << false;
    QTest::newRow("file page") << u"file://"_s << false;
    QTest::newRow("opaque origin") << u"null"_s << false;
    QTest::newRow("extension") << u"chrome-extension://abcdef"_s << false;
    QTest::newRow("user name") << u"http://evil@127.0.0.1:8766"_s << false;
    QTest::newRow("path") << u"http://127.0.0.1:8766/remote/"_s << false;
    QTest::newRow("query") << u"http://127.0.0.1:8766?x=1"_s << false;
    QTest::newRow("any address") << u"http://0.0.0.0:8766"_s << false;
    QTest::newRow("garbage") << u"http://[::1:8766"_s << false;
    QTest::newRow("blank host") << u"http://:8766"_s << false;
}

void TestOriginPolicy::origins() {
    QFETCH(QString, origin);
    QFETCH(bool, allowed);
    OriginPolicy policy;
    // One address carries the zone %eth0 while its row sends plain fe80::1234, so the comparison
    // has to ignore the zone.
    policy.own_addresses = {QHostAddress(u"192.168.1.20"_s), QHostAddress(u"10.0.0.7"_s),
                            QHostAddress(u"fe80::1234%eth0"_s), QHostAddress::LocalHost};
    policy.own_host_names = {u"studio-pc"_s};
    policy.icon_port = 8766;
    QCOMPARE(is_allowed_websocket_origin(origin, policy), allowed);
}

void TestOriginPolicy::this_computer_is_known() {
    const OriginPolicy policy = current_origin_policy(9000);
    QCOMPARE(policy.icon_port, quint16(9000));
    QVERIFY(policy.own_addresses.contains(QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(is_allowed_websocket_origin(u"http://localhost:9000"_s, policy));
    for (const QHostAddress& own : policy.own_addresses) {
        // An address with a zone prints as address%zone, which would end up in the host of the URL
        // built below, so it is skipped.
        if (own.isLoopback() || !own.scopeId().isEmpty()) continue;
        // Brackets keep the colons of an IPv6 address apart from the one before the port.
        const QString host =
            own.protocol() == QAbstractSocket::IPv6Protocol ? u"[%1]"_s.arg(own.toString()) : own.toString();
        QVERIFY2(is_allowed_websocket_origin(u"http://%1:9000"_s.arg(host), policy), qPrintable(host));
        QVERIFY(!is_allowed_websocket_origin(u"http://%1:9001"_s.arg(host), policy));
    }
}

void TestOriginPolicy::logged_origin_is_printable_and_short() {
    // Carriage return and line feed each become one question mark, so a header cannot start a new
    // log line.
    QCOMPARE(origin_for_log(u"http://a\r\nb:1"_s), u"http://a??b:1"_s);
    QCOMPARE(origin_for_log(QString(300, u'x')).size(), 100);
}

QTEST_GUILESS_MAIN(TestOriginPolicy)
#include "test_origin_policy.moc"
