// The real Studio with a notification area: a private Xvfb, a small XEmbed tray manager that docks the
// Studio's icon, and one termination signal, sent while the icon's tooltip is on screen. The Studio must be
// gone after that one signal, with its shutdown logged, whether its window was shown or kept in the tray.

#include "app/x11_pointer.h"
#include "support/private_xvfb.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int PEER_TIMEOUT_MS = 20000;

QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

quint16 free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A child process whose standard output lines are collected as they come.
class LineProcess : public QObject {
public:
    LineProcess() {
        // Goes with the test, even when the test is killed (a timeout).
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            while (process.canReadLine()) lines.append(QString::fromUtf8(process.readLine().trimmed()));
        });
    }
    ~LineProcess() override {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(PEER_TIMEOUT_MS);
    }
    QString line_starting(const QString& prefix) const {
        for (const QString& line : lines) {
            if (line.startsWith(prefix)) return line;
        }
        return {};
    }

    QProcess process;
    QStringList lines;
};

}  // namespace

class TestStudioTrayExit : public QObject {
    Q_OBJECT

private:
    nuvero::testing::PrivateXvfb xvfb_;
    QTemporaryDir runtime_;
    std::unique_ptr<LineProcess> tray_;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, xvfb_.display());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
        env.remove(u"WAYLAND_DISPLAY"_s);
        // No session bus: Qt must find the XEmbed notification area, not a status-notifier watcher.
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        env.remove(u"SESSION_MANAGER"_s);
        return env;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!nuvero::testing::PrivateXvfb::installed()) QSKIP("Xvfb is not installed");
        QVERIFY2(xvfb_.start(), qPrintable(xvfb_.error()));
        QVERIFY(runtime_.isValid());
        QVERIFY(
            QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        tray_ = std::make_unique<LineProcess>();
        tray_->process.setProcessEnvironment(environment());
        tray_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray_->process.start(QStringLiteral(XEMBED_TRAY_MANAGER), {});
        QVERIFY(tray_->process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(tray_->lines.contains(u"READY"_s), PEER_TIMEOUT_MS);
    }

    void cleanupTestCase() {
        tray_.reset();
        xvfb_.stop();
    }

    void one_termination_signal_ends_the_studio_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("window shown") << QStringList() << false;
        QTest::newRow("kept in the tray at log-on") << QStringList{u"--startup"_s} << true;
    }
    void one_termination_signal_ends_the_studio() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hidden);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString log_path = home.filePath(u"logs/nuvero-studio.log"_s);
        const auto log = [&log_path] { return read_text(log_path); };
        tray_->lines.clear();

        QProcessEnvironment env = environment();
        env.insert(u"NUVERO_STUDIO_DATA_HOME"_s, home.path());
        env.insert(u"NUVERO_STUDIO_RUNTIME_DIR"_s, runtime_.path());
        env.insert(u"NUVERO_STUDIO_WS_PORT"_s, QString::number(free_port()));
        env.insert(u"NUVERO_STUDIO_ICON_PORT"_s, QString::number(free_port()));
        LineProcess studio;
        studio.process.setProcessEnvironment(env);
        studio.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        studio.process.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE), arguments);
        QVERIFY(studio.process.waitForStarted());

        // Qt itself reports the notification area, and the manager has docked the icon.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(u"[SYSTEM_TRAY] ICON_VISIBLE=true"_s), PEER_TIMEOUT_MS);
        QVERIFY2(log().contains(u"[SYSTEM_TRAY] AVAILABLE=true\n"_s), qPrintable(log()));
        QCOMPARE(log().contains(u"[SYSTEM_TRAY] STARTUP_HIDDEN"_s), hidden);
        QTRY_VERIFY_WITH_TIMEOUT(!tray_->line_starting(u"DOCKED "_s).isEmpty(), PEER_TIMEOUT_MS);
        const QStringList docked = tray_->line_starting(u"DOCKED "_s).split(u' ');
        QCOMPARE(docked.size(), 4);
        const int x = docked[2].toInt();
        const int y = docked[3].toInt();

        // Point at the icon and rest there until its tooltip shows; the pointer enters it again when an
        // attempt came too early (the icon not drawn yet).
        bool tooltip = false;
        for (int attempt = 0; attempt < 8 && !tooltip; ++attempt) {
            QVERIFY(nuvero::testing::move_pointer(xvfb_.display(), 0, 0));
            QVERIFY(nuvero::testing::move_pointer(xvfb_.display(), x - 2 + attempt % 4, y));
            tooltip =
                QTest::qWaitFor([this] { return nuvero::testing::tooltip_shown(xvfb_.display()); }, 1500);
        }
        QVERIFY2(tooltip, "the icon's tooltip did not show");

        ::kill(pid_t(studio.process.processId()), SIGTERM);
        QVERIFY2(studio.process.waitForFinished(PEER_TIMEOUT_MS), qPrintable(log()));
        QCOMPARE(studio.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(studio.process.exitCode(), 0);
        const QString text = log();
        QVERIFY2(text.contains(u" INFO [APP] EXIT_REQUESTED reason=signal\n"_s), qPrintable(text));
        QVERIFY2(text.contains(u" INFO [APP] SHUTDOWN exit_code=0\n"_s), qPrintable(text));
        QVERIFY(!text.contains(u"[SYSTEM_TRAY] WINDOW_HIDDEN reason=close"_s));
    }
};

QTEST_GUILESS_MAIN(TestStudioTrayExit)
#include "test_studio_tray_exit.moc"
