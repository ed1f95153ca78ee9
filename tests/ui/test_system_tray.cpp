// The notification-area controller on the offscreen platform, with the notification area's presence,
// the clock, the quit and the log supplied by the test.

#include "ui/tray/system_tray_controller.h"
#include "ui/tray/transient_panels.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace nuvero::ui;

namespace {

// A plain widget that also implements TransientPanelHost, so the tests can tell which ways of
// hiding the window close its open panels first. Closing, minimising and exiting are expected to
// raise the counter by one; the hide at startup is expected to leave it at 0.
class MainWindowStandIn : public QWidget, public TransientPanelHost {
public:
    int transient_closes = 0;
    void close_transient_panels_for_window_hide() override { ++transient_closes; }
};

// The member order matters: members are destroyed in reverse, so the controller goes first, while
// the window it points to and the values its callbacks use still exist. The callbacks capture
// this, which stays valid because a QWidget member makes the struct impossible to copy or move.
struct Fixture {
    MainWindowStandIn window;
    QStringList lines;
    int quits = 0;
    // Time as the controller sees it. Tests set it by hand, so the debounce can be checked to the
    // millisecond without waiting.
    qint64 now_ms = 0;
    std::unique_ptr<SystemTrayController> controller;

    // The options are filled before the controller is built because its constructor already writes
    // to the log, as construction() checks. The null QIcon forces the controller to provide a
    // picture for the tray by itself.
    explicit Fixture(bool available) {
        window.resize(400, 300);
        SystemTrayOptions options;
        options.available = available;
        options.clock_ms = [this] { return now_ms; };
        options.quit_application = [this] { ++quits; };
        options.log = [this](const QString& line) { lines << line; };
        controller = std::make_unique<SystemTrayController>(qApp, &window, QIcon(), std::move(options));
    }
    // QVERIFY returns only from this helper. A window that is never exposed marks the test as
    // failed, but the calling test still runs on.
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Counts whole lines that are equal to the argument, not lines containing it, so the reason or
    // source at the end of a line must match too.
    qsizetype count(const QString& line) const { return lines.count(line); }
};

const QString HIDDEN_BY_CLOSE = QStringLiteral("[SYSTEM_TRAY] WINDOW_HIDDEN reason=close");
const QString HIDDEN_BY_MINIMISE = QStringLiteral("[SYSTEM_TRAY] WINDOW_HIDDEN reason=minimize");
const QString RESTORED_FROM_TRAY = QStringLiteral("[SYSTEM_TRAY] WINDOW_RESTORED source=tray");

}  // namespace

class TestSystemTray : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data_home_;

private Q_SLOTS:
    void init();
    void cleanup();
    void construction_data();
    void construction();
    void close_hides_when_available();
    void close_ends_the_studio_without_notification_area();
    void minimise_hides_when_available_data();
    void minimise_hides_when_available();
    void startup_hide_data();
    void startup_hide();
    void icon_activation_data();
    void icon_activation();
    void open_entry_restores_as_it_was();
    void exit_from_the_menu();
    void exit_requested_after_the_loop_lets_close_pass();
    void system_quit_ends_the_loop_while_the_window_is_shown();
};

// Runs before every data row, so each one gets an empty data folder. Assigning the new
// QTemporaryDir deletes the previous one together with its contents.
void TestSystemTray::init() {
    data_home_ = std::make_unique<QTemporaryDir>();
    qputenv("NUVERO_STUDIO_DATA_HOME", QFile::encodeName(data_home_->path()));
}

// The flag belongs to the application and outlives the controller, which clears it when there is a
// notification area. Without this reset, the tests without a notification area would start with it
// cleared, and closing their last window would not end the loop.
void TestSystemTray::cleanup() {
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TestSystemTray::construction_data() {
    QTest::addColumn<bool>("available");
    QTest::newRow("notification area") << true;
    QTest::newRow("no notification area") << false;
}

void TestSystemTray::construction() {
    QFETCH(bool, available);
    Fixture fixture(available);
    QCOMPARE(fixture.controller->is_available(), available);
    // With a tray icon the program must survive its last window closing; without one, Qt's default
    // has to stay, or nothing would end the program.
    QCOMPARE(QGuiApplication::quitOnLastWindowClosed(), !available);
    QVERIFY(!fixture.controller->exit_requested());
    if (!available) {
        QCOMPARE(fixture.lines, QStringList{QStringLiteral("[SYSTEM_TRAY] AVAILABLE=false")});
        QVERIFY(fixture.controller->tray_icon() == nullptr);
        QVERIFY(fixture.controller->menu() == nullptr);
        return;
    }
    // Comparing the whole list also fixes the order of the lines and rules out extra ones.
    QCOMPARE(fixture.lines, (QStringList{QStringLiteral("[SYSTEM_TRAY] AVAILABLE=true"),
                                         QStringLiteral("[SYSTEM_TRAY] ICON_VISIBLE=true")}));
    QSystemTrayIcon* icon = fixture.controller->tray_icon();
    QVERIFY(icon != nullptr);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QStringLiteral("Nuvero Studio"));
    QCOMPARE(icon->parent(), &fixture.window);
    QCOMPARE(icon->contextMenu(), fixture.controller->menu());
    QVERIFY(!icon->icon().isNull());  // even without an application icon the entry has a picture

    // The entries are compared by pointer with the controller's own actions, so triggering those
    // actions in the later tests is the same as choosing the menu entries.
    const QList<QAction*> entries = fixture.controller->menu()->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0], fixture.controller->open_action());
    QCOMPARE(entries[0]->text(), QStringLiteral("Abrir Nuvero Studio"));
    QVERIFY(entries[1]->isSeparator());
    QCOMPARE(entries[2], fixture.controller->quit_action());
    QCOMPARE(entries[2]->text(), QStringLiteral("Sair"));
    QCOMPARE(fixture.controller->menu()->defaultAction(), entries[0]);
}

void TestSystemTray::close_hides_when_available() {
    Fixture fixture(true);
    fixture.show();
    // close() returns false when the close event was refused. The window is gone from the screen
    // all the same, because the controller hides it in place of closing it.
    QVERIFY(!fixture.window.close());
    QVERIFY(fixture.window.isHidden());
    QCOMPARE(fixture.count(HIDDEN_BY_CLOSE), 1);
    QCOMPARE(fixture.window.transient_closes, 1);
    QCOMPARE(fixture.quits, 0);
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void TestSystemTray::close_ends_the_studio_without_notification_area() {
    Fixture fixture(false);
    fixture.show();
    // A zero timer fires once exec() is running, so the window closes inside the loop. Closing it
    // earlier would leave the loop without the event that should end it.
    QTimer::singleShot(0, &fixture.window, &QWidget::close);
    // Only a safety net: the loop is expected to end at once through the last window closing.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(fixture.window.isHidden());
    QCOMPARE(fixture.count(HIDDEN_BY_CLOSE), 0);
    QCOMPARE(fixture.window.transient_closes, 0);
}

void TestSystemTray::minimise_hides_when_available_data() {
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("exit_first");
    QTest::addColumn<bool>("hides");
    QTest::newRow("notification area") << true << false << true;
    QTest::newRow("no notification area") << false << false << false;
    // The notification area is present here, yet a requested exit takes priority and minimising
    // stays an ordinary minimise.
    QTest::newRow("exit already requested") << true << true << false;
}

void TestSystemTray::minimise_hides_when_available() {
    QFETCH(bool, available);
    QFETCH(bool, exit_first);
    QFETCH(bool, hides);
    Fixture fixture(available);
    fixture.show();
    if (exit_first) fixture.controller->set_exit_requested(true);
    fixture.window.showMinimized();
    QVERIFY(fixture.window.isMinimized());
    if (hides) {
        QTRY_VERIFY(fixture.window.isHidden());
        QCOMPARE(fixture.count(HIDDEN_BY_MINIMISE), 1);
        QCOMPARE(fixture.window.transient_closes, 1);
    } else {
        // The check is queued for the next turn of the loop; let that turn pass.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // Qt still counts a minimised window as visible, so isVisible() turning false can only
        // mean that it was hidden.
        QVERIFY(fixture.window.isVisible());
        QCOMPARE(fixture.count(HIDDEN_BY_MINIMISE), 0);
    }
}

void TestSystemTray::startup_hide_data() {
    QTest::addColumn<bool>("available");
    QTest::newRow("notification area") << true;
    QTest::newRow("no notification area") << false;
}

// startup_hide() reports whether it hid the window. Without a notification area it must refuse,
// since no icon would be there to bring the window back.
void TestSystemTray::startup_hide() {
    QFETCH(bool, available);
    Fixture fixture(available);
    fixture.show();
    QCOMPARE(fixture.controller->startup_hide(), available);
    QCOMPARE(fixture.window.isHidden(), available);
    QCOMPARE(fixture.count(QStringLiteral("[SYSTEM_TRAY] STARTUP_HIDDEN")), available ? 1 : 0);
    QCOMPARE(fixture.window.transient_closes, 0);
}

void TestSystemTray::icon_activation_data() {
    QTest::addColumn<QList<int>>("reasons");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<int>("restores");
    const int trigger = QSystemTrayIcon::Trigger;
    const int double_click = QSystemTrayIcon::DoubleClick;
    // A last activation time that simply began at 0 would swallow this click, because 0 - 0 is
    // less than the 250 ms debounce.
    QTest::newRow("first click right after the clock starts") << QList<int>{trigger} << QList<qint64>{0} << 1;
    QTest::newRow("double click restores once")
        << QList<int>{trigger, double_click} << QList<qint64>{5000, 5120} << 1;
    QTest::newRow("two clicks far apart") << QList<int>{trigger, trigger} << QList<qint64>{5000, 5400} << 2;
    // The limit itself counts as apart: 5250 - 5000 is 250 and restores again, while 5249 - 5000
    // in the next row is 249 and is dropped.
    QTest::newRow("exactly the debounce apart")
        << QList<int>{trigger, double_click} << QList<qint64>{5000, 5250} << 2;
    QTest::newRow("just inside the debounce")
        << QList<int>{double_click, trigger} << QList<qint64>{5000, 5249} << 1;
    QTest::newRow("context menu and middle click do not count")
        << QList<int>{QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick} << QList<qint64>{5000, 6000}
        << 0;
}

void TestSystemTray::icon_activation() {
    QFETCH(QList<int>, reasons);
    QFETCH(QList<qint64>, times);
    QFETCH(int, restores);
    Fixture fixture(true);
    fixture.show();
    QVERIFY(!fixture.window.close());
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        // The clock is set before the signal, because the controller reads it while handling the
        // activation.
        fixture.now_ms = times[i];
        Q_EMIT fixture.controller->tray_icon()->activated(
            static_cast<QSystemTrayIcon::ActivationReason>(reasons[i]));
    }
    // The log counts accepted activations, not changes of visibility: the second of two clicks far
    // apart finds the window already shown and is still logged.
    QCOMPARE(fixture.count(RESTORED_FROM_TRAY), restores);
    QCOMPARE(fixture.window.isVisible(), restores > 0);
}

void TestSystemTray::open_entry_restores_as_it_was() {
    Fixture fixture(true);
    fixture.show();
    fixture.window.showMaximized();
    QVERIFY(!fixture.window.close());
    QVERIFY(fixture.window.isHidden());
    fixture.controller->open_action()->trigger();
    QVERIFY(fixture.window.isVisible());
    QVERIFY(fixture.window.isMaximized());
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    QCOMPARE(fixture.count(RESTORED_FROM_TRAY), 1);

    // Minimised and then hidden: it comes back no longer minimised.
    fixture.window.showNormal();
    // The maximised state was cleared by showNormal(), so this part looks at the minimised state
    // alone. The hide comes from the minimising itself, a turn of the loop later, hence the wait
    // on the next line.
    fixture.window.showMinimized();
    QTRY_VERIFY(fixture.window.isHidden());
    fixture.controller->open_action()->trigger();
    QVERIFY(fixture.window.isVisible());
    QVERIFY(!fixture.window.isMinimized());
    QCOMPARE(fixture.count(RESTORED_FROM_TRAY), 2);
}

void TestSystemTray::exit_from_the_menu() {
    Fixture fixture(true);
    fixture.show();
    // The quit goes to the callback of the fixture, which only counts it, so the test process
    // keeps running and can look at the state left behind.
    fixture.controller->quit_action()->trigger();
    QVERIFY(fixture.controller->exit_requested());
    QCOMPARE(fixture.quits, 1);
    QVERIFY(fixture.window.isHidden());
    QVERIFY(!fixture.controller->tray_icon()->isVisible());
    QCOMPARE(fixture.window.transient_closes, 1);
    QCOMPARE(fixture.count(QStringLiteral("[SYSTEM_TRAY] EXIT_REQUESTED")), 1);
    QCOMPARE(fixture.count(HIDDEN_BY_CLOSE),
             0);  // the close went through instead of being turned into a hide

    fixture.controller->request_exit();  // only once
    QCOMPARE(fixture.quits, 1);
    QCOMPARE(fixture.count(QStringLiteral("[SYSTEM_TRAY] EXIT_REQUESTED")), 1);
}

void TestSystemTray::exit_requested_after_the_loop_lets_close_pass() {
    Fixture fixture(true);
    fixture.show();
    // Unlike request_exit(), this only records that an exit is under way: close() is accepted from
    // then on, but the quit callback is not called.
    fixture.controller->set_exit_requested(true);
    QVERIFY(fixture.window.close());
    QCOMPARE(fixture.count(HIDDEN_BY_CLOSE), 0);
    QCOMPARE(fixture.quits, 0);
}

void TestSystemTray::system_quit_ends_the_loop_while_the_window_is_shown() {
    // A session ending or a termination signal asks the application to quit; closing the window then
    // only hides it, and the Studio must still end.
    Fixture fixture(true);
    fixture.show();
    // quit() asks the open windows to close and is called off when one refuses, which the
    // controller does by hiding its window. Exit code 0 shows that the loop ended regardless; 99
    // would mean that the safety timer had to end it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestSystemTray)
#include "test_system_tray.moc"
