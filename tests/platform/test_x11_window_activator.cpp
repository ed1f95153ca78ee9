// The X11 window activator against a private Xvfb, with a second process (x11_window_probe) owning the
// windows. Xvfb has no window manager: without one the activator raises the window and gives it the focus,
// which the test reads back. For the window-manager path the test itself plays the window manager: it
// publishes _NET_CLIENT_LIST and receives the _NET_ACTIVE_WINDOW request (and the map request that
// restores a minimised window). Skipped only when Xvfb is not installed.

#include "platform/linux/x11_window_activator.h"
#include "platform/x11_test_client.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using nuvero::platform::WindowActivationOutcome;
using nuvero::platform::X11WindowActivator;
using nuvero::testing::X11TestClient;

namespace {

QString xvfb_missing_reason;  // set by main() when no display could be started
const QString PROBE_NAME = u"nuvero_window_probe"_s;

// One probe process and its windows; it ends when its standard input closes.
class Probe {
public:
    explicit Probe(const QString& title, bool with_dialog = false) {
        QStringList arguments{title};
        if (with_dialog) arguments << u"--dialog"_s;
        process_.start(QCoreApplication::applicationDirPath() + u'/' + PROBE_NAME, arguments);
        if (!process_.waitForStarted(10000)) return;
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        const QList<QByteArray> ids = process_.readLine().trimmed().split(' ');
        if (ids.size() == 2) {
            window_ = ids.at(0).toULong();
            dialog_ = ids.at(1).toULong();
        }
    }
    ~Probe() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    unsigned long window() const { return window_; }
    unsigned long dialog() const { return dialog_; }

private:
    QProcess process_;
    unsigned long window_ = 0;
    unsigned long dialog_ = 0;
};

}  // namespace

class TestX11WindowActivator : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<X11TestClient> client_;
    X11WindowActivator activator_;

private Q_SLOTS:
    void init() {
        if (!xvfb_missing_reason.isEmpty()) QSKIP(qPrintable(xvfb_missing_reason));
        client_ = std::make_unique<X11TestClient>();
        QVERIFY(client_->opened());
        client_->set_focus_to_root();
    }
    void cleanup() {
        if (client_) client_->clear_client_list();
        client_.reset();  // also ends the window-manager role
    }

    void without_window_manager_the_window_gets_the_focus_data() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("exact name") << QStringList{PROBE_NAME};
        QTest::newRow("other letter case") << QStringList{PROBE_NAME.toUpper()};
        QTest::newRow("among other names") << QStringList{u"app.exe"_s, PROBE_NAME};
    }
    void without_window_manager_the_window_gets_the_focus() {
        QFETCH(QStringList, names);
        const Probe probe(u"Janela de teste"_s);
        QVERIFY(probe.window() != 0);
        QVERIFY(client_->focus() != probe.window());
        QCOMPARE(activator_.activate_program_window(names).state, WindowActivationOutcome::State::Activated);
        QCOMPARE(client_->focus(), probe.window());
    }

    void other_programs_windows_are_left_alone_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("program not running") << u"Janela"_s << QStringList{u"app.exe"_s, u"firefox"_s};
        QTest::newRow("untitled window") << QString() << QStringList{PROBE_NAME};
        QTest::newRow("blank title") << u"   "_s << QStringList{PROBE_NAME};
        QTest::newRow("no names") << u"Janela"_s << QStringList{};
    }
    void other_programs_windows_are_left_alone() {
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        const Probe probe(title);
        QVERIFY(probe.window() != 0);
        const unsigned long focus_before = client_->focus();
        QCOMPARE(activator_.activate_program_window(names).state, WindowActivationOutcome::State::NotFound);
        QCOMPARE(client_->focus(), focus_before);
    }

    void window_manager_is_asked_to_activate_the_main_window() {
        const Probe probe(u"Programa"_s, true);
        QVERIFY(probe.window() != 0 && probe.dialog() != 0);
        QVERIFY(client_->become_window_manager());
        // The owned dialog comes first in the list: it is skipped for its owner.
        client_->set_client_list({probe.dialog(), probe.window()});

        QCOMPARE(activator_.activate_program_window({PROBE_NAME}).state,
                 WindowActivationOutcome::State::Activated);
        const auto message = client_->next_client_message(5000);
        QVERIFY(message);
        QCOMPARE(message->type, QByteArray("_NET_ACTIVE_WINDOW"));
        QCOMPARE(message->window, probe.window());
        QCOMPARE(message->data.at(0), 2L);       // asked for by the user, as from a taskbar
        QVERIFY(!client_->next_map_request(0));  // not minimised: nothing to restore
    }

    void minimised_window_is_restored_then_activated() {
        const Probe probe(u"Programa"_s);
        QVERIFY(probe.window() != 0);
        QVERIFY(client_->become_window_manager());
        client_->set_client_list({probe.window()});
        client_->minimise(probe.window());

        QCOMPARE(activator_.activate_program_window({PROBE_NAME}).state,
                 WindowActivationOutcome::State::Activated);
        QCOMPARE(client_->next_map_request(5000), std::optional<unsigned long>(probe.window()));
        const auto message = client_->next_client_message(5000);
        QVERIFY(message);
        QCOMPARE(message->window, probe.window());
    }

    void window_manager_list_without_the_program_is_not_found() {
        const Probe probe(u"Programa"_s);
        QVERIFY(client_->become_window_manager());
        client_->set_client_list({});  // managed, but the probe is not among the clients
        QCOMPARE(activator_.activate_program_window({PROBE_NAME}).state,
                 WindowActivationOutcome::State::NotFound);
        QVERIFY(!client_->next_client_message(0));
    }

    void unreachable_display_fails_with_its_kind() {
        X11WindowActivator elsewhere(u":65000"_s);
        const WindowActivationOutcome outcome = elsewhere.activate_program_window({PROBE_NAME});
        QCOMPARE(outcome.state, WindowActivationOutcome::State::Failed);
        QCOMPARE(outcome.kind, u"no_display"_s);
        QVERIFY(!outcome.error.isEmpty());
    }

    void executable_name_of_a_process() {
        QCOMPARE(nuvero::platform::process_executable_name(QCoreApplication::applicationPid()),
                 u"test_x11_window_activator"_s);
        QCOMPARE(nuvero::platform::process_executable_name(0), QString());
        QCOMPARE(nuvero::platform::process_executable_name(-5), QString());
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QProcess server;
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty()) {
        xvfb_missing_reason = u"Xvfb is not installed"_s;
    } else {
        // -displayfd 1: Xvfb picks a free display and prints its number once it accepts clients.
        // -noreset: the server would otherwise reset (refusing clients for a moment) each time the last one
        // leaves.
        server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-noreset"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s,
                            u"-nolisten"_s, u"tcp"_s});
        if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", ':' + server.readLine().trimmed());
    }
    TestX11WindowActivator test;
    const int result = QTest::qExec(&test, argc, argv);
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(5000);
    }
    return result;
}

#include "test_x11_window_activator.moc"
