// The running Studio as a screen reader sees it through the accessibility bus: a script reads the deck
// buttons and panel tabs by role and name, checks that they can be focused and are showing, and presses
// an empty slot, which opens its configuration. The script runs in its own D-Bus session with its own
// Xvfb and AT-SPI bus; the Studio gets a fresh data home, runtime folder and ports. Skipped only when a
// piece of that is not installed.

#include "model/action_types.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"
#include "store/settings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString SYSTEM_PYTHON = u"/usr/bin/python3"_s;
const QString BUS_LAUNCHER = u"/usr/libexec/at-spi-bus-launcher"_s;

quint16 free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// What is missing to run the script, or empty.
QString missing_piece() {
    for (const QString& program : {u"dbus-run-session"_s, u"Xvfb"_s}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) return program;
    }
    if (!QFile::exists(BUS_LAUNCHER)) return BUS_LAUNCHER;
    if (!QFile::exists(SYSTEM_PYTHON)) return SYSTEM_PYTHON;
    QProcess probe;
    probe.start(SYSTEM_PYTHON, {u"-c"_s, u"import pyatspi"_s});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return u"python3-pyatspi"_s;
    }
    return {};
}

}  // namespace

class TestScreenReaderView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deck_buttons_and_tabs_on_the_accessibility_bus();
};

void TestScreenReaderView::deck_buttons_and_tabs_on_the_accessibility_bus() {
    const QString missing = missing_piece();
    if (!missing.isEmpty()) QSKIP(qPrintable(u"not installed: "_s + missing));

    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // A Portuguese store whose welcome was seen, with slot 2 configured and the rest empty.
    qputenv("NUVERO_STUDIO_DATA_HOME", home.path().toUtf8());
    nuvero::store::init_database();
    nuvero::store::seed_default_data();
    nuvero::store::set_setting(u"language"_s, u"pt-BR"_s);
    nuvero::store::set_setting(u"welcome_dialog_shown"_s, u"1"_s);
    const qint64 panel = nuvero::store::get_tabs().first().id;
    const QList<nuvero::model::Button> slots = nuvero::store::get_buttons(panel);
    QVERIFY(slots.size() >= 2);
    nuvero::store::configure_button_actions(
        slots[1].id, u"Saudação"_s, std::nullopt,
        QList<nuvero::model::Action>{{nuvero::model::ACTION_TYPE_INSERT_TEXT, u"olá"_s}});

    const quint16 websocket_port = free_port();
    const quint16 icon_port = free_port();
    QVERIFY(websocket_port != 0 && icon_port != 0 && websocket_port != icon_port);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"NUVERO_STUDIO_DATA_HOME"_s, home.path());
    env.insert(u"NUVERO_STUDIO_RUNTIME_DIR"_s, runtime.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.insert(u"NUVERO_STUDIO_WS_PORT"_s, QString::number(websocket_port));
    env.insert(u"NUVERO_STUDIO_ICON_PORT"_s, QString::number(icon_port));
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);

    QProcess session;
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(u"dbus-run-session"_s, {u"--"_s, SYSTEM_PYTHON, QStringLiteral(NUVERO_SCREEN_READER_SCRIPT),
                                          QStringLiteral(NUVERO_STUDIO_EXECUTABLE)});
    QVERIFY(session.waitForStarted());
    const bool finished = session.waitForFinished(90000);
    if (!finished) session.kill();
    const QString output = QString::fromUtf8(session.readAll());
    qInfo().noquote() << output;
    QVERIFY2(finished, qPrintable(output));
    QVERIFY2(session.exitStatus() == QProcess::NormalExit && session.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(u"PASS : the screen reader view holds"_s), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestScreenReaderView)
#include "test_screen_reader_view.moc"
