// Starts the real Studio executable with a fresh data home and checks what a first and a second start
// leave behind.

#include "shell/identity.h"
#include "store/panels.h"
#include "store/buttons.h"
#include "store/settings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestStudioStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void first_and_second_start();

private:
    void start(QProcess& studio, const QMap<QString, QString>& extra_env = {});
    void stop(QProcess& studio);
    QTemporaryDir home_;
    QString log_path_;
};

void TestStudioStartup::initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("NUVERO_STUDIO_DATA_HOME", home_.path().toUtf8());
    log_path_ = home_.filePath(QStringLiteral("logs/nuvero-studio.log"));
}

void TestStudioStartup::start(QProcess& studio, const QMap<QString, QString>& extra_env) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = extra_env.begin(); it != extra_env.end(); ++it) env.insert(it.key(), it.value());
    studio.setProcessEnvironment(env);
    studio.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE), {});
    QVERIFY(studio.waitForStarted());
}

void TestStudioStartup::stop(QProcess& studio) {
    ::kill(pid_t(studio.processId()), SIGTERM);
    QVERIFY(studio.waitForFinished(20000));
    QCOMPARE(studio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(studio.exitCode(), 0);
}

void TestStudioStartup::first_and_second_start() {
    QProcess first;
    start(first);
    // The seed is the last store step before the event loop: wait until it is visible.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath(QStringLiteral("data/remotecontrol.db"))) &&
                                 !nuvero::store::get_tabs().isEmpty(), 20000);
    stop(first);

    const QList<nuvero::model::Panel> panels = nuvero::store::get_tabs();
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels[0].name, QStringLiteral("Meu painel"));
    QCOMPARE(panels[0].position, 1);
    const auto buttons = nuvero::store::get_buttons(panels[0].id);
    QCOMPARE(buttons.size(), 6);
    for (const auto& button : buttons) QVERIFY(!button.name.has_value() && !button.icon.has_value());
    QCOMPARE(nuvero::store::get_setting(QStringLiteral("theme")), std::optional<QString>(QStringLiteral("light")));
    const QJsonObject identity = nuvero::shell::load_or_create_identity();

    const QString log = read_text(log_path_);
    static const QRegularExpression startup(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} INFO \[APP\] STARTUP$)"),
                                            QRegularExpression::MultilineOption);
    QVERIFY2(startup.match(log).hasMatch(), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(" INFO [APP] SHUTDOWN exit_code=0\n")));

    QProcess second;
    start(second, {{QStringLiteral("REMOTE_CONTROL_RESET_SETTINGS"), QStringLiteral(" 1 ")}});
    QTRY_VERIFY_WITH_TIMEOUT(read_text(log_path_).contains(
                                 QStringLiteral("Developer Mode: preferências locais do Studio foram resetadas.")), 20000);
    stop(second);
    QCOMPARE(nuvero::store::get_setting(QStringLiteral("theme")), std::nullopt);
    QCOMPARE(nuvero::store::get_tabs(), panels);
    QCOMPARE(nuvero::shell::load_or_create_identity(), identity);
}

QTEST_GUILESS_MAIN(TestStudioStartup)
#include "test_studio_startup.moc"
