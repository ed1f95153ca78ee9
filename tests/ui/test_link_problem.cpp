// A port another program holds at start is shown in the status area and the pairing dialog, with the
// Studio's real servers trying to listen on 127.0.0.1 where a test socket already does.

#include "windows_test_support.h"

#include "link/phone_link.h"
#include "store/settings.h"
#include "ui/pairing/qr_dialog.h"
#include "ui/studio/link_problem.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/welcome_dialog.h"
#include "ui/theme/marked_label.h"

#include <QHostAddress>
#include <QLabel>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Occupies a port with a plain QTcpServer, starts the link servers against it, and follows the
// resulting start error up to the text the user reads. A test calls start_servers, waits for an
// error or for availability, and then builds a screen that shows the problem. The servers are
// reached through free functions and not through an object the test owns, so cleanup() stops both
// after each test. The last test needs no sockets: it passes made-up errors straight to
// link_problem_text.
const QString LOOPBACK = u"127.0.0.1"_s;

// A port held by "another program" for the test's life.
struct TakenPort {
    QTcpServer holder;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed number
    // being available. port() reads back the number that was chosen.
    TakenPort() { QVERIFY(holder.listen(QHostAddress(LOOPBACK), 0)); }
    quint16 port() const { return holder.serverPort(); }
};

}  // namespace

class TestLinkProblem : public QObject {
    Q_OBJECT

private:
    // Made anew by init() and released by cleanup(), so settings written by one test do not reach
    // the next.
    std::unique_ptr<testing::FreshStudioHome> home_;

    // Starts both servers. A test passes the taken port for the server that should fail and 0 for
    // one that should start. The outcome may come after the call returns, so callers wait for it
    // with QTRY_VERIFY. The icon folder is read from home_, so init() must have run.
    void start_servers(quint16 websocket_port, quint16 icon_port) {
        link::WebSocketServerOptions websocket;
        websocket.host = LOOPBACK;
        websocket.port = websocket_port;
        link::start_websocket_server(std::move(websocket));
        link::IconHttpServerOptions icons;
        icons.host = LOOPBACK;
        icons.port = icon_port;
        icons.folder = home_->path();
        link::start_icon_http_server(std::move(icons));
    }

    std::unique_ptr<StudioScreen> make_screen() {
        StudioScreenServices services;
        services.connected_client_count = [] { return 0; };
        services.broadcast_sync = [] {};
        services.pairing.local_ip = [] { return LOOPBACK; };
        // A short interval, so that the waiting checks on link_problem() do not have to sit
        // through a long pause between updates.
        services.status_interval_ms = 20;
        auto screen = std::make_unique<StudioScreen>(std::move(services));
        screen->show();
        return screen;
    }

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<testing::FreshStudioHome>(u"pt-BR"_s);
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
    }

    void cleanup() {
        // The servers stop before the home is released, because the icon server was given the
        // home's folder to serve.
        link::stop_websocket_server();
        link::stop_icon_http_server();
        home_.reset();
    }

    void a_taken_phone_port_is_shown_in_the_status_and_the_pairing_dialog() {
        TakenPort taken;
        start_servers(taken.port(), 0);
        // Once this wait has passed, the optional holds a value and the next lines may dereference
        // it.
        QTRY_VERIFY(link::websocket_server_start_error().has_value());
        QVERIFY(link::websocket_server_start_error()->port_in_use);
        QCOMPARE(link::websocket_server_start_error()->port, taken.port());
        QVERIFY(!link::is_websocket_server_available());

        const QString expected =
            u"⚠ A porta %1 está em uso por outro programa: o celular não consegue conectar."_s.arg(
                taken.port());
        const auto screen = make_screen();
        auto* label = screen->findChild<QLabel*>(u"LinkProblemLabel"_s);
        QVERIFY(label);
        QVERIFY(qobject_cast<MarkedLabel*>(label));  // its ⚠ is drawn in colour
        QTRY_COMPARE(screen->link_problem(), expected);
        QVERIFY(label->isVisible());
        // The problem has its own label: the connection status beside it still reports that no
        // phone is connected.
        QCOMPARE(screen->connection_status(), u"🔴 Nenhum celular conectado"_s);
        // The status marks are drawn, not left to an emoji font.
        QVERIFY(qobject_cast<MarkedLabel*>(screen->findChild<QLabel*>(u"ConnectionStatusLabel"_s)));

        QRDialogOptions options;
        // The dialog is given the same port that failed to open, so its message and the screen's
        // must match word for word.
        options.port = taken.port();
        options.local_ip = [] { return LOOPBACK; };
        options.connected_client_count = [] { return 0; };
        options.image_path = home_->file(u"pairing_qr.png"_s);
        QRDialog dialog(options);
        // Compared without waiting and without showing the dialog, so the text has to be ready
        // when the constructor returns.
        QCOMPARE(dialog.status_text(), expected);
        QVERIFY(qobject_cast<MarkedLabel*>(dialog.findChild<QLabel*>(u"PairingQrStatus"_s)));
    }

    void the_status_speaks_the_chosen_language_the_dialog_portuguese() {
        store::set_setting(u"language"_s, u"en"_s);
        TakenPort taken;
        start_servers(taken.port(), 0);
        QTRY_VERIFY(link::websocket_server_start_error().has_value());
        const auto screen = make_screen();
        QTRY_COMPARE(screen->link_problem(),
                     u"⚠ Port %1 is in use by another program: phones cannot connect."_s.arg(taken.port()));
        // The stored language is English here, yet this function, the source of Portuguese text
        // for the dialog, must ignore it.
        QCOMPARE(current_link_problem_text_in_portuguese(),
                 u"⚠ A porta %1 está em uso por outro programa: o celular não consegue conectar."_s.arg(
                     taken.port()));
    }

    void a_taken_icon_port_is_shown_too() {
        TakenPort taken;
        start_servers(0, taken.port());
        QTRY_VERIFY(link::icon_http_server_start_error().has_value());
        // The phone server has to be up before the screen is read: when both servers fail, the
        // phone problem is the one shown and would hide the icon message.
        QTRY_VERIFY(link::is_websocket_server_available());
        QVERIFY(!link::websocket_server_start_error());
        const auto screen = make_screen();
        QTRY_COMPARE(
            screen->link_problem(),
            u"⚠ A porta %1 está em uso por outro programa: as imagens dos botões não chegam ao celular."_s
                .arg(taken.port()));
    }

    void nothing_is_shown_while_the_servers_listen() {
        start_servers(0, 0);
        QTRY_VERIFY(link::is_websocket_server_available());
        const auto screen = make_screen();
        // Updated by hand, so the empty text below is the result of a finished update and not of
        // one that has yet to run.
        screen->update_connection_status();
        QCOMPARE(screen->link_problem(), QString());
        QVERIFY(!screen->findChild<QLabel*>(u"LinkProblemLabel"_s)->isVisible());
        QVERIFY(!link::websocket_server_start_error());
        QVERIFY(!link::icon_http_server_start_error());
    }

    void other_start_failures_name_the_port_data() {
        QTest::addColumn<bool>("websocket_in_use");
        QTest::addColumn<bool>("icons_failed");
        QTest::addColumn<QString>("expected");
        // Both servers fail in this row and only the phone port, 8765, is named: the phone problem
        // wins over the icon one.
        QTest::newRow("phone port taken")
            << true << true
            << u"⚠ A porta 8765 está em uso por outro programa: o celular não consegue "
               u"conectar."_s;
        // Without the in-use flag the text no longer blames another program, but it still names
        // the port.
        QTest::newRow("phone server failed otherwise")
            << false << false << u"⚠ O servidor do celular não pôde ser iniciado na porta 8765."_s;
    }

    void other_start_failures_name_the_port() {
        QFETCH(bool, websocket_in_use);
        QFETCH(bool, icons_failed);
        QFETCH(QString, expected);
        // The fields are the port, the in-use flag and the error text. The word "error" appears in
        // neither expected message, so the raw text must not leak into what the user reads.
        const link::ServerStartError websocket{8765, websocket_in_use, u"error"_s};
        const std::optional<link::ServerStartError> icons =
            icons_failed ? std::optional(link::ServerStartError{8766, true, u"error"_s}) : std::nullopt;
        QCOMPARE(link_problem_text(websocket, icons, u"pt-BR"_s), expected);
        // With no error on either side the result is an empty string, the same value the screen
        // reports while all is well.
        QCOMPARE(link_problem_text(std::nullopt, std::nullopt, u"pt-BR"_s), QString());
    }
};

QTEST_MAIN(TestLinkProblem)
#include "test_link_problem.moc"
