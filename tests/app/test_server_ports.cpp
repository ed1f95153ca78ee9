// The port overrides of the phone link's two servers.

#include "app/server_ports.h"
#include "link/icon_files.h"
#include "link/websocket_constants.h"

#include <QtTest>

using namespace nuvero::app;
using namespace Qt::StringLiterals;

// Checks how port numbers are read from text and how two environment variables override the
// default ports of the WebSocket and icon servers. A table drives the parser, and the other tests
// set the variables and read the resulting pair. This declaration lets an optional port be a table
// column, where an empty one means that the text is refused.
Q_DECLARE_METATYPE(std::optional<quint16>)

class TestServerPorts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Environment variables outlive a test function, so both are removed after each one; the
    // defaults could not be checked otherwise.
    void cleanup() {
        qunsetenv(WEBSOCKET_PORT_ENV_VAR);
        qunsetenv(ICON_PORT_ENV_VAR);
    }
    void parse_port_data();
    void parse_port();
    void defaults_without_overrides();
    void overrides_and_ignored_values();
};

// Blanks around the number and leading zeros are accepted, so 00080 gives 80. Signs, other
// notations and anything outside 1 to 65535 give no port.
void TestServerPorts::parse_port_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<quint16>>("port");
    QTest::newRow("plain") << u"40123"_s << std::optional<quint16>(40123);
    QTest::newRow("padded") << u" 8765 \n"_s << std::optional<quint16>(8765);
    QTest::newRow("lowest") << u"1"_s << std::optional<quint16>(1);
    QTest::newRow("highest") << u"65535"_s << std::optional<quint16>(65535);
    QTest::newRow("leading zeros") << u"00080"_s << std::optional<quint16>(80);
    QTest::newRow("zero") << u"0"_s << std::optional<quint16>();
    QTest::newRow("too large") << u"65536"_s << std::optional<quint16>();
    QTest::newRow("far too large") << u"99999999999"_s << std::optional<quint16>();
    QTest::newRow("negative") << u"-5"_s << std::optional<quint16>();
    QTest::newRow("plus sign") << u"+80"_s << std::optional<quint16>();
    QTest::newRow("hexadecimal") << u"0x50"_s << std::optional<quint16>();
    QTest::newRow("inner space") << u"80 80"_s << std::optional<quint16>();
    QTest::newRow("Arabic-Indic digits") << u"\u0668\u0660"_s << std::optional<quint16>();
    QTest::newRow("empty") << QString() << std::optional<quint16>();
}

void TestServerPorts::parse_port() {
    QFETCH(QString, text);
    QFETCH(std::optional<quint16>, port);
    // Fully qualified because the slot has the same name and would hide the function.
    QCOMPARE(nuvero::app::parse_port(text), port);
}

void TestServerPorts::defaults_without_overrides() {
    const ServerPorts ports = server_ports_from_environment();
    QCOMPARE(ports.websocket, nuvero::link::PORT);
    QCOMPARE(ports.icon_http, nuvero::link::ICON_HTTP_PORT);
    // A variable holding only blanks counts as not set.
    qputenv(WEBSOCKET_PORT_ENV_VAR, "   ");
    QCOMPARE(server_ports_from_environment().websocket, nuvero::link::PORT);
}

// An unusable value falls back to its own default and doesn't disturb the other, valid override.
void TestServerPorts::overrides_and_ignored_values() {
    qputenv(WEBSOCKET_PORT_ENV_VAR, "41001");
    qputenv(ICON_PORT_ENV_VAR, "not-a-port");
    const ServerPorts ports = server_ports_from_environment();
    QCOMPARE(ports.websocket, quint16(41001));
    QCOMPARE(ports.icon_http, nuvero::link::ICON_HTTP_PORT);
}

QTEST_GUILESS_MAIN(TestServerPorts)
#include "test_server_ports.moc"
