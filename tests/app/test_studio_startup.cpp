// Starts the real Studio executable with a fresh data home, a private runtime folder and free ports,
// and checks what a first and a second start leave behind, that a second Studio hands over and ends,
// and that a start at log-on shows no window.

#include "shell/identity.h"
#include "store/buttons.h"
#include "store/panels.h"
#include "store/settings.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A port nobody listens on right now (the system picks it).
quint16 free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

bool accepts_connections(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

}  // namespace

class TestStudioStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void first_and_second_start();
    void second_start_hands_over_and_ends();
    void startup_launch_shows_no_window();

private:
    void start(QProcess& studio, const QStringList& arguments = {},
               const QMap<QString, QString>& extra_env = {});
    void stop(QProcess& studio);
    // Waits until the running Studio has built its window and tray (the last start-up steps).
    void wait_until_running();
    QString log() const { return read_text(log_path_); }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QString log_path_;
    quint16 websocket_port_ = 0;
    quint16 icon_port_ = 0;
};

void TestStudioStartup::init() {
    home_ = std::make_unique<QTemporaryDir>();
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid() && runtime_->isValid());
    QVERIFY(QFile::setPermissions(runtime_->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    log_path_ = home_->filePath(QStringLiteral("logs/nuvero-studio.log"));
    websocket_port_ = free_port();
    icon_port_ = free_port();
    QVERIFY(websocket_port_ != 0 && icon_port_ != 0 && websocket_port_ != icon_port_);
}

void TestStudioStartup::cleanup() {
    runtime_.reset();
    home_.reset();
}

void TestStudioStartup::start(QProcess& studio, const QStringList& arguments,
                              const QMap<QString, QString>& extra_env) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home_->path());
    env.insert(QStringLiteral("NUVERO_STUDIO_RUNTIME_DIR"), runtime_->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
    env.insert(QStringLiteral("NUVERO_STUDIO_WS_PORT"), QString::number(websocket_port_));
    env.insert(QStringLiteral("NUVERO_STUDIO_ICON_PORT"), QString::number(icon_port_));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = extra_env.begin(); it != extra_env.end(); ++it) env.insert(it.key(), it.value());
    studio.setProcessEnvironment(env);
    studio.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE), arguments);
    QVERIFY(studio.waitForStarted());
}

void TestStudioStartup::stop(QProcess& studio) {
    ::kill(pid_t(studio.processId()), SIGTERM);
    QVERIFY(studio.waitForFinished(20000));
    QCOMPARE(studio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(studio.exitCode(), 0);
}

void TestStudioStartup::wait_until_running() {
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("[SYSTEM_TRAY] AVAILABLE=")), 20000);
}

void TestStudioStartup::first_and_second_start() {
    QProcess first;
    start(first);
    // The seed is the last store step before the event loop: wait until it is visible.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_->filePath(QStringLiteral("data/remotecontrol.db"))) &&
                                 !nuvero::store::get_tabs().isEmpty(),
                             20000);
    wait_until_running();
    // Both servers listen on the ports they were given.
    QTRY_VERIFY_WITH_TIMEOUT(accepts_connections(websocket_port_), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(accepts_connections(icon_port_), 20000);
    stop(first);

    const QList<nuvero::model::Panel> panels = nuvero::store::get_tabs();
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels[0].name, QStringLiteral("Meu painel"));
    QCOMPARE(panels[0].position, 1);
    QCOMPARE(nuvero::store::get_setting(QStringLiteral("theme")),
             std::optional<QString>(QStringLiteral("light")));
    const QJsonObject identity = nuvero::shell::load_or_create_identity();

    const QString first_log = log();
    static const QRegularExpression startup(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} INFO \[APP\] STARTUP$)"),
        QRegularExpression::MultilineOption);
    QVERIFY2(startup.match(first_log).hasMatch(), qPrintable(first_log));
    QVERIFY(first_log.contains(QStringLiteral(" INFO [SINGLE_INSTANCE] PRIMARY\n")));
    QVERIFY(first_log.contains(QStringLiteral(" INFO [APP] SHUTDOWN exit_code=0\n")));
    // An ordinary start shows the window.
    QVERIFY(!first_log.contains(QStringLiteral("STARTUP_MODE=minimized")));
    QVERIFY(!first_log.contains(QStringLiteral("[SYSTEM_TRAY] STARTUP_HIDDEN")));

    QProcess second;
    start(second, {}, {{QStringLiteral("REMOTE_CONTROL_RESET_SETTINGS"), QStringLiteral(" 1 ")}});
    QTRY_VERIFY_WITH_TIMEOUT(
        log().contains(QStringLiteral("Developer Mode: preferências locais do Studio foram resetadas.")),
        20000);
    wait_until_running();
    stop(second);
    QCOMPARE(nuvero::store::get_setting(QStringLiteral("theme")), std::nullopt);
    QCOMPARE(nuvero::store::get_tabs(), panels);
    QCOMPARE(nuvero::shell::load_or_create_identity(), identity);
}

void TestStudioStartup::second_start_hands_over_and_ends() {
    QProcess first;
    start(first);
    wait_until_running();
    const qsizetype shutdowns = log().count(QStringLiteral("[APP] SHUTDOWN"));

    // An ordinary second start brings the first window forward and ends at once with 0.
    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("[SINGLE_INSTANCE] PRIMARY_WINDOW_ACTIVATED")),
                             10000);
    QVERIFY(log().contains(QStringLiteral("[SINGLE_INSTANCE] SECONDARY_ACTIVATION_SENT")));

    // A second start at log-on leaves the first window alone.
    const qsizetype activations = log().count(QStringLiteral("[SINGLE_INSTANCE] PRIMARY_WINDOW_ACTIVATED"));
    QProcess startup_second;
    start(startup_second, {QStringLiteral("--startup")});
    QVERIFY(startup_second.waitForFinished(20000));
    QCOMPARE(startup_second.exitCode(), 0);
    QCOMPARE(log().count(QStringLiteral("[SINGLE_INSTANCE] SECONDARY_ACTIVATION_SENT")), 2);
    QCOMPARE(log().count(QStringLiteral("[SINGLE_INSTANCE] PRIMARY_WINDOW_ACTIVATED")), activations);
    // Neither second process built a window or ran a shutdown of its own.
    QCOMPARE(log().count(QStringLiteral("[APP] SHUTDOWN")), shutdowns);
    QCOMPARE(log().count(QStringLiteral("[SYSTEM_TRAY] AVAILABLE=")), 1);

    QVERIFY(first.state() == QProcess::Running);
    stop(first);
}

void TestStudioStartup::startup_launch_shows_no_window() {
    QProcess studio;
    start(studio, {QStringLiteral("--startup")});
    wait_until_running();
    // Kept in the notification area, or minimised where there is none; never shown normally.
    QTRY_VERIFY_WITH_TIMEOUT(
        log().contains(QStringLiteral("[SYSTEM_TRAY] STARTUP_HIDDEN")) ||
            log().contains(QStringLiteral("[SYSTEM_TRAY] UNAVAILABLE_FALLBACK=minimized")),
        10000);
    const QString text = log();
    if (text.contains(QStringLiteral("[SYSTEM_TRAY] AVAILABLE=false"))) {
        QVERIFY(text.contains(QStringLiteral("[APP] STARTUP_MODE=minimized\n")));
        QVERIFY(text.indexOf(QStringLiteral("[APP] STARTUP_MODE=minimized")) <
                text.indexOf(QStringLiteral("[SYSTEM_TRAY] UNAVAILABLE_FALLBACK=minimized")));
    } else {
        QVERIFY(text.contains(QStringLiteral("[SYSTEM_TRAY] STARTUP_HIDDEN\n")));
        QVERIFY(!text.contains(QStringLiteral("STARTUP_MODE=minimized")));
    }
    stop(studio);
}

QTEST_GUILESS_MAIN(TestStudioStartup)
#include "test_studio_startup.moc"
