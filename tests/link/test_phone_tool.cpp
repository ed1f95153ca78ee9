// nuvero-phone against a real phone-link server: pairing from a QR payload into a private token file,
// listing, pressing, and the exit codes of refusals, usage errors and unreachable Studios.

#include "actions/result.h"
#include "link/websocket_server.h"
#include "link_test_support.h"
#include "store/paired_devices.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <thread>

using namespace nuvero;
using namespace nuvero::link;
using namespace nuvero::link::testing;
using namespace Qt::StringLiterals;

namespace {

// Starts the nuvero-phone executable as a child process and judges it by its exit code and printed
// text, against a WebSocketServer living in the test process. initTestCase configures one button
// and starts the server; the pairing test then writes the token file that listing, pressing and
// one refusal row read, so it has to come first. Qt Test runs the slots in the order they are
// declared, which gives that order.
struct Run {
    // Stays -1 when the tool did not start or did not finish in time; a crash gives -2. Neither
    // equals a code the tests expect (0 to 3), so both show up as failures.
    int exit_code = -1;
    QString out;
    QString err;
};

Run run_phone(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(NUVERO_PHONE_EXECUTABLE), arguments);
    Run run;
    if (!process.waitForFinished(30000)) {
        // The second wait lets the killed child be reaped before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Despite its name it reports success for every button except 99, which gets the nothing-to-run
// result. The callback runs on another thread after this function has returned, so the lambda
// captures by value.
void failing_executor(qint64 button_id, actions::ButtonResultCallback callback, const QString&, bool) {
    std::thread([button_id, callback]() {
        callback(button_id == 99 ? actions::nothing_to_run_result(button_id)
                                 : actions::success(u"Botao executado"_s));
    }).detach();
}

}  // namespace

class TestPhoneTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { server_.reset(); }

    void pairs_from_qr_payload_into_private_token_file();
    void lists_panels_and_buttons();
    void presses_and_reports_acceptance_then_result();
    void refusals_and_failures_have_exit_codes_data();
    void refusals_and_failures_have_exit_codes();

private:
    // Reads the port at the time of the call, so it can be used only while server_ exists, after
    // initTestCase and before cleanupTestCase.
    QStringList connection() const {
        return {u"--port"_s, QString::number(server_->port()), u"--token-file"_s, token_file_};
    }

    FreshDataHome home_;
    QTemporaryDir files_;
    QString token_file_;
    std::unique_ptr<WebSocketServer> server_;
    qint64 button_id_ = 0;
};

void TestPhoneTool::initTestCase() {
    const qint64 tab = store::create_tab(u"Meu painel"_s, 2);
    button_id_ = store::get_buttons(tab).first().id;
    configure_button(button_id_, u"Site"_s, u"WEB"_s, {action(u"open_url"_s, u"https://example.com"_s)});

    WebSocketServerOptions options;
    options.host = u"127.0.0.1"_s;
    // Port 0 lets the system pick a free port; the number in use comes from server_->port().
    options.port = 0;
    options.execute_button = &failing_executor;
    options.images = std::make_shared<NoImages>();
    server_ = std::make_unique<WebSocketServer>(std::move(options));
    server_->start();
    QTRY_VERIFY(server_->is_available());
    token_file_ = files_.filePath(u"token"_s);
}

void TestPhoneTool::pairs_from_qr_payload_into_private_token_file() {
    const QString payload =
        uR"({"type": "remotecontrol_pair", "host": "127.0.0.1", "port": %1, "pair_code": "%2"})"_s
            .arg(server_->port())
            .arg(server_->get_pair_code());
    // No --port is passed, so the tool can reach the server only with the address in the QR
    // payload.
    const Run run = run_phone(
        {u"--token-file"_s, token_file_, u"pair"_s, u"--qr"_s, payload, u"--name"_s, u"Terminal"_s});
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.contains(u"Conectado ao Nuvero Studio"_s), qPrintable(run.out));
    QVERIFY(run.out.contains(u"Panel 1 \"Meu painel\""_s));

    QFile file(token_file_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Trimming drops a trailing line break, so that the 43 characters counted are the token alone.
    const QString token = QString::fromUtf8(file.readAll()).trimmed();
    QCOMPARE(token.size(), 43);
    QVERIFY(store::is_auth_token_valid(token));
    // Masks out all but the two read bits and expects nothing left: mode 0600 passes, while 0640
    // would leave ReadGroup and fail.
    QCOMPARE(QFileInfo(token_file_).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TestPhoneTool::lists_panels_and_buttons() {
    const Run run = run_phone(connection() << u"list"_s);
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.contains(u"id=%1 \"Site\"  open_url  icon WEB"_s.arg(button_id_)), qPrintable(run.out));
    QVERIFY(run.out.contains(u"(empty)"_s));
}

void TestPhoneTool::presses_and_reports_acceptance_then_result() {
    const Run run = run_phone(connection() << u"press"_s << QString::number(button_id_));
    QCOMPARE(run.exit_code, 0);
    const qsizetype accepted = run.out.indexOf(u"accepted: button %1"_s.arg(button_id_));
    const qsizetype result =
        run.out.indexOf(u"result: success (button %1): Botao executado"_s.arg(button_id_));
    // indexOf gives -1 for missing text. With accepted at 10 and no result line, -1 > 10 is false,
    // so this one condition covers both presence and order.
    QVERIFY2(accepted >= 0 && result > accepted, qPrintable(run.out));
}

void TestPhoneTool::refusals_and_failures_have_exit_codes_data() {
    QTest::addColumn<QStringList>("arguments");  // "PORT" and "TOKEN_FILE" are filled in
    // 1 is a refusal by the server or a button result that is not a success, 2 a command line the
    // tool cannot use, and 3 a connection that fails.
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong code") << QStringList{u"--port"_s, u"PORT"_s, u"pair"_s, u"nope"_s} << 1
                                << u"error invalid_pair_code: Codigo de pareamento invalido"_s;
    QTest::newRow("unknown token") << QStringList{u"--port"_s, u"PORT"_s, u"auth"_s, u"bogus"_s} << 1
                                   << u"error invalid_auth_token: Autorizacao invalida"_s;
    // 99 is the id failing_executor singles out, so this row needs a valid token to get as far as
    // a button result.
    QTest::newRow("button with nothing to run")
        << QStringList{u"--port"_s, u"PORT"_s, u"--token-file"_s, u"TOKEN_FILE"_s, u"press"_s, u"99"_s} << 1
        << u"result: invalid (button 99): Nenhuma acao encontrada"_s;
    QTest::newRow("no command") << QStringList{} << 2 << u"no command given"_s;
    QTest::newRow("press without id") << QStringList{u"press"_s, u"x"_s} << 2 << u"press needs a button id"_s;
    QTest::newRow("bad qr") << QStringList{u"pair"_s, u"--qr"_s, u"{}"_s} << 2
                            << u"not a pairing QR payload"_s;
    QTest::newRow("no token") << QStringList{u"list"_s} << 2 << u"no token"_s;
    QTest::newRow("nobody listening")
        << QStringList{u"--port"_s, u"CLOSED"_s, u"auth"_s, u"t"_s} << 3 << u"connection closed"_s;
}

void TestPhoneTool::refusals_and_failures_have_exit_codes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, message);
    quint16 closed_port = 0;
    {
        // Listening without a port number takes a free one from the system, and the end of the
        // block closes it again. The number is then one that nobody is expected to be listening
        // on.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closed_port = probe.serverPort();
    }
    // Only whole arguments are replaced. CLOSED becomes the port released above, for the row that
    // expects exit code 3.
    for (QString& argument : arguments) {
        if (argument == u"PORT"_s) argument = QString::number(server_->port());
        if (argument == u"CLOSED"_s) argument = QString::number(closed_port);
        if (argument == u"TOKEN_FILE"_s) argument = token_file_;
    }
    const Run run = run_phone(arguments);
    QCOMPARE(run.exit_code, exit_code);
    QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestPhoneTool)
#include "test_phone_tool.moc"
