// Bringing the main window back to the front, as a second start of the Studio and the tray icon do.

#include "ui/tray/window_activation.h"

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace nuvero::ui;

// Each row puts a window into some state, runs the activator and checks that the window is
// visible, active, not minimised, and maximised only if it was before.
class TestWindowActivation : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data_home_;

private Q_SLOTS:
    void init();
    void comes_back_as_it_was_data();
    void comes_back_as_it_was();
    void activator_outlives_its_window();
};

// Qt Test calls this before every test and every data row, so each starts with an empty data
// folder; assigning the new one deletes the previous one.
void TestWindowActivation::init() {
    data_home_ = std::make_unique<QTemporaryDir>();
    qputenv("NUVERO_STUDIO_DATA_HOME", QFile::encodeName(data_home_->path()));
}

void TestWindowActivation::comes_back_as_it_was_data() {
    QTest::addColumn<QString>("before");
    // The state expected afterwards, so a window minimised from maximised must return maximised
    // and not at its normal size.
    QTest::addColumn<bool>("maximised");
    QTest::newRow("hidden") << QStringLiteral("hidden") << false;
    QTest::newRow("minimised") << QStringLiteral("minimised") << false;
    QTest::newRow("minimised from maximised") << QStringLiteral("minimised-maximised") << true;
    QTest::newRow("maximised then hidden") << QStringLiteral("maximised-hidden") << true;
    QTest::newRow("behind another window") << QStringLiteral("behind") << false;
}

void TestWindowActivation::comes_back_as_it_was() {
    QFETCH(QString, before);
    QFETCH(bool, maximised);
    QWidget window;
    QWidget other;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (before == u"hidden") {
        window.hide();
    } else if (before == u"minimised") {
        window.showMinimized();
    } else if (before == u"minimised-maximised") {
        window.showMaximized();
        // Both flags are set together, so bringing the window back has to clear the minimised one
        // alone.
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    } else if (before == u"maximised-hidden") {
        window.showMaximized();
        window.hide();
    } else {
        other.show();
        other.activateWindow();
        // The other window must really hold activation first, or the last check could pass without
        // the activator doing anything.
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }

    window_activator (&window)();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(window.isMaximized(), maximised);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestWindowActivation::activator_outlives_its_window() {
    auto window = std::make_unique<QWidget>();
    // Made while the window exists and called after its destruction, so the callable has to notice
    // that the window is gone.
    const auto activate = window_activator(window.get());
    window.reset();
    activate();  // nothing to bring forward, and no crash
    bring_window_to_front(nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(TestWindowActivation)
#include "test_window_activation.moc"
