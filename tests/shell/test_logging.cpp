#include "shell/logging.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct ProbeRun {
    int exit_code = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QString log;
    QString out;
    QString err;
};

ProbeRun run_probe(const QTemporaryDir& home, const QString& mode = {}) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home.path());
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/logging_probe"), {mode});
    probe.waitForFinished(30000);
    ProbeRun run;
    run.exit_code = probe.exitCode();
    run.status = probe.exitStatus();
    run.out = QString::fromUtf8(probe.readAllStandardOutput());
    run.err = QString::fromUtf8(probe.readAllStandardError());
    QFile log(home.filePath(QStringLiteral("logs/nuvero-studio.log")));
    if (log.open(QIODevice::ReadOnly)) run.log = QString::fromUtf8(log.readAll());
    return run;
}

QStringList messages_of(const QString& log) {
    static const QRegularExpression record(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} (INFO|ERROR) (.*)$)"));
    QStringList messages;
    for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = record.match(line);
        messages << (match.hasMatch() ? match.captured(1) + u'|' + match.captured(2)
                                      : QStringLiteral("BAD|") + line);
    }
    return messages;
}

}  // namespace

class TestLogging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captures_and_masks_every_line();
    void unhandled_exceptions_are_recorded_masked_data();
    void unhandled_exceptions_are_recorded_masked();
    void unwritable_log_folder_reports_and_runs_on();
};

void TestLogging::captures_and_masks_every_line() {
    QTemporaryDir home;
    const ProbeRun run = run_probe(home);
    QCOMPARE(run.exit_code, 0);
    const QStringList messages = messages_of(run.log);
    const QString log_path = QDir(home.path()).filePath(QStringLiteral("logs/nuvero-studio.log"));
    const QStringList expected{
        QStringLiteral("INFO|[APP] LOG_FILE=") + log_path,
        QStringLiteral("INFO|second_configure_returned=nothing"),
        QStringLiteral("INFO|[PROBE] token refresh_token=<redacted>, rest stays"),
        QStringLiteral("ERROR|[PROBE] Authorization: Bearer <redacted>"),
        QStringLiteral("INFO|partial line joined"),
        QStringLiteral("ERROR|qt warning with access_token=<redacted>"),
        QStringLiteral("INFO|qt info line"),
        QStringLiteral("INFO|rest without line feed"),
    };
    // stdout and stderr are read by two threads, so only the order within each stream is fixed.
    auto of_level = [](const QStringList& list, const QString& level) {
        QStringList picked;
        for (const QString& m : list)
            if (m.startsWith(level)) picked << m;
        return picked;
    };
    QCOMPARE(of_level(messages, QStringLiteral("INFO|")), of_level(expected, QStringLiteral("INFO|")));
    QCOMPARE(of_level(messages, QStringLiteral("ERROR|")), of_level(expected, QStringLiteral("ERROR|")));
    // The real streams get the same masked text: no secret reaches the terminal either.
    QVERIFY(run.out.contains(QStringLiteral("refresh_token=<redacted>, rest stays")));
    QVERIFY(run.err.contains(QStringLiteral("Bearer <redacted>")));
    for (const QString& secret :
         {QStringLiteral("abc123"), QStringLiteral("s3cr3t"), QStringLiteral("zzz")}) {
        QVERIFY(!run.out.contains(secret) && !run.err.contains(secret) && !run.log.contains(secret));
    }
    QVERIFY(QFileInfo(log_path).permissions().testFlag(QFileDevice::ReadOwner));
    QVERIFY(!QFileInfo(log_path).permissions().testFlag(QFileDevice::ReadOther));
}

void TestLogging::unhandled_exceptions_are_recorded_masked_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("secret");
    QTest::newRow("main thread") << "throw"
                                 << "ERROR|UNHANDLED_EXCEPTION"
                                 << "hidden";
    QTest::newRow("other thread") << "thread-throw"
                                  << "ERROR|UNHANDLED_THREAD_EXCEPTION"
                                  << "";
}

void TestLogging::unhandled_exceptions_are_recorded_masked() {
    QFETCH(QString, mode);
    QFETCH(QString, record);
    QFETCH(QString, secret);
    QTemporaryDir home;
    const ProbeRun run = run_probe(home, mode);
    QCOMPARE(run.status, QProcess::CrashExit);
    const QStringList messages = messages_of(run.log);
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const QString& m) { return m.startsWith(record + u' '); });
    QVERIFY2(found != messages.end(), qPrintable(messages.join(u'\n')));
    if (!secret.isEmpty()) {
        QVERIFY(found->contains(QStringLiteral("client_secret=<redacted>")));
        QVERIFY(!run.log.contains(secret));
        QVERIFY(!run.err.contains(secret));
    }
}

void TestLogging::unwritable_log_folder_reports_and_runs_on() {
    QTemporaryDir home;
    // A file where the log folder should be makes the set-up fail.
    QFile blocker(home.filePath(QStringLiteral("logs")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProbeRun run = run_probe(home);
    QCOMPARE(run.exit_code, 3);
    QVERIFY2(run.err.startsWith(QStringLiteral("[APP] LOGGING_ERROR=")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
