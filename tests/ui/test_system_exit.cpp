// Ending the Studio when the system asks for it, on the offscreen platform: a termination signal and the
// session manager's quit mark the tray's exit as requested and end the event loop while the tray keeps the
// window. The real executable with a real notification area is tried in tests/app.

#include "ui/tray/system_exit.h"
#include "ui/tray/system_tray_controller.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// The exit code a loop that nothing ends returns, after a guard far longer than any real exit takes.
constexpr int NOT_ENDED = 99;

struct Fixture {
    QWidget window;
    QStringList lines;
    int tray_quits = 0;
    std::unique_ptr<SystemTrayController> tray;
    std::unique_ptr<SystemExitHandler> exit_handler;

    Fixture() {
        window.resize(400, 300);
        SystemTrayOptions options;
        options.available = true;
        options.quit_application = [this] { ++tray_quits; };
        options.log = [this](const QString& line) { lines << line; };
        tray = std::make_unique<SystemTrayController>(qApp, &window, QIcon(), std::move(options));
        exit_handler = std::make_unique<SystemExitHandler>(qApp, tray.get(),
                                                           [this](const QString& line) { lines << line; });
    }
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Runs the event loop with `ask` queued, until something ends it.
    int run(const std::function<void()>& ask) {
        QTimer::singleShot(0, qApp, ask);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(NOT_ENDED); });
        guard.start(15000);
        return QApplication::exec();
    }
};

}  // namespace

class TestSystemExit : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data_home_;

private Q_SLOTS:
    void init() {
        data_home_ = std::make_unique<QTemporaryDir>();
        qputenv("NUVERO_STUDIO_DATA_HOME", QFile::encodeName(data_home_->path()));
    }
    void cleanup() { QGuiApplication::setQuitOnLastWindowClosed(true); }

    void termination_signal_ends_the_loop() {
        Fixture fixture;
        fixture.show();
        QCOMPARE(fixture.run([] { ::raise(SIGTERM); }), 0);
        QVERIFY(fixture.tray->exit_requested());
        QCOMPARE(fixture.lines.count(u"[APP] EXIT_REQUESTED reason=signal"_s), 1);
        QCOMPARE(fixture.lines.count(u"[SYSTEM_TRAY] WINDOW_HIDDEN reason=close"_s), 0);
        // The tray's own exit path is not taken: the shutdown after the loop does the rest.
        QCOMPARE(fixture.tray_quits, 0);
    }

    void session_quit_ends_the_loop() {
        // The session manager's "die" at log-out arrives as a quit event on the application.
        Fixture fixture;
        fixture.show();
        QCOMPARE(fixture.run([] {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        }),
                 0);
        QVERIFY(fixture.tray->exit_requested());
        QCOMPARE(fixture.lines.count(u"[SYSTEM_TRAY] WINDOW_HIDDEN reason=close"_s), 0);
    }

    void plain_quit_ends_the_loop_too() {
        Fixture fixture;
        fixture.show();
        QCOMPARE(fixture.run([] { QCoreApplication::quit(); }), 0);
        QVERIFY(fixture.tray->exit_requested());
    }

    void after_the_loop_a_close_passes() {
        Fixture fixture;
        fixture.show();
        QCOMPARE(fixture.run([] { QCoreApplication::exit(0); }), 0);
        // Whatever ended the loop, teardown closes are no longer turned into hides.
        QVERIFY(fixture.tray->exit_requested());
        QVERIFY(fixture.window.close());
        QCOMPARE(fixture.lines.count(u"[SYSTEM_TRAY] WINDOW_HIDDEN reason=close"_s), 0);
    }

    void a_signal_after_the_handler_is_gone_still_ends_the_loop() {
        auto fixture = std::make_unique<Fixture>();
        fixture.reset();
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTimer::singleShot(0, qApp, [] { ::raise(SIGTERM); });
        QTimer::singleShot(15000, qApp, [] { QCoreApplication::exit(NOT_ENDED); });
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(TestSystemExit)
#include "test_system_exit.moc"
