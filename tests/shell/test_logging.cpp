/*
 * Runs the logging_probe program as a child process, with a temporary folder as its data home, and
 * checks what it leaves in the log file and on its two output streams. A separate process is
 * needed because some modes end in a crash. Each test calls run_probe, which returns after the
 * child has ended, and most then turn the raw log into "LEVEL|message" strings with messages_of.
 * Secrets planted in the output have to show up masked in the log and on the streams.
 */
#include "shell/logging.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one finished probe left behind. The log stays empty when the log file could not be opened,
// as when the log folder cannot be made.
struct ProbeRun {
    int exit_code = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QString log;
    QString out;
    QString err;
};

// Starts the probe that lies in the same folder as this test program. An empty mode is still
// passed as an argument and matches none of the probe's special endings, so it writes its usual
// lines and returns 0. The extra arguments follow the mode; "long-line" reads an offset and a text
// from them.
ProbeRun run_probe(const QTemporaryDir& home, const QString& mode = {}, const QStringList& extra = {}) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the child's log to logs/nuvero-studio.log under the temporary folder instead of the
    // user's own data home.
    env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home.path());
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/logging_probe"),
                QStringList{mode} + extra);
    // QProcess collects both streams while it waits, so a child with much output does not block on
    // a full pipe. The log is read only after this, when nothing more is written to it.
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

// Turns a record made of a time stamp, "ERROR" and "x" into "ERROR|x". A line of another shape is
// kept with the prefix "BAD|" instead of being skipped, so a test that compares the full log fails
// on it.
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
    void long_lines_are_masked_across_cuts_data();
    void long_lines_are_masked_across_cuts();
};

void TestLogging::captures_and_masks_every_line() {
    QTemporaryDir home;
    const ProbeRun run = run_probe(home);
    QCOMPARE(run.exit_code, 0);
    const QStringList messages = messages_of(run.log);
    const QString log_path = QDir(home.path()).filePath(QStringLiteral("logs/nuvero-studio.log"));
    // The first record comes from the set-up itself, not from a print in the probe. The two writes
    // "partial " and "line joined" make one record without its trailing blanks, the blank lines
    // after it leave none, and the last text is recorded although no line feed ends it.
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
    // Comparing level by level checks the order inside each level and leaves out how the two mix.
    // A "BAD|" line matches neither prefix and is left out here.
    QCOMPARE(of_level(messages, QStringLiteral("INFO|")), of_level(expected, QStringLiteral("INFO|")));
    QCOMPARE(of_level(messages, QStringLiteral("ERROR|")), of_level(expected, QStringLiteral("ERROR|")));
    // The real streams get the same masked text: no secret reaches the terminal either.
    QVERIFY(run.out.contains(QStringLiteral("refresh_token=<redacted>, rest stays")));
    QVERIFY(run.err.contains(QStringLiteral("Bearer <redacted>")));
    for (const QString& secret :
         {QStringLiteral("abc123"), QStringLiteral("s3cr3t"), QStringLiteral("zzz")}) {
        QVERIFY(!run.out.contains(secret) && !run.err.contains(secret) && !run.log.contains(secret));
    }
    // The log may be read by its owner but not by other users.
    QVERIFY(QFileInfo(log_path).permissions().testFlag(QFileDevice::ReadOwner));
    QVERIFY(!QFileInfo(log_path).permissions().testFlag(QFileDevice::ReadOther));
}

// "record" is only the start of the expected message. An empty "secret" means that the row has
// nothing to mask, and the masking checks are skipped for it.
void TestLogging::unhandled_exceptions_are_recorded_masked_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("secret");
    QTest::newRow("main thread") << "throw"
                                 << "ERROR|UNHANDLED_EXCEPTION runtime_error: boom"
                                 << "hidden";
    QTest::newRow("other thread") << "thread-throw"
                                  << "ERROR|UNHANDLED_THREAD_EXCEPTION logic_error: worker failed"
                                  << "";
}

void TestLogging::unhandled_exceptions_are_recorded_masked() {
    QFETCH(QString, mode);
    QFETCH(QString, record);
    QFETCH(QString, secret);
    QTemporaryDir home;
    const ProbeRun run = run_probe(home, mode);
    // Recording the exception must not swallow it: the process still has to end abnormally, as an
    // uncaught exception does.
    QCOMPARE(run.status, QProcess::CrashExit);
    const QStringList messages = messages_of(run.log);
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const QString& m) { return m.startsWith(record); });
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
    // The probe returns 3 when the first configure_logging call gives no path. It prints a line
    // before that, so the failed set-up did not end the program.
    QCOMPARE(run.exit_code, 3);
    QVERIFY2(run.err.startsWith(QStringLiteral("[APP] LOGGING_ERROR=")), qPrintable(run.err));
}

// A negative offset is the number of bytes of the text that lie before the cut. "access_token="
// has 13 bytes and the secret 21, so -5 splits the name, -12 cuts just before the "=", -16 leaves
// three characters of the value in front, and -34 puts the cut right after the value.
void TestLogging::long_lines_are_masked_across_cuts_data() {
    QTest::addColumn<int>("offset");  // where the text starts, counted from the first cut
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");  // what the log must show of the text
    const QString secret = QStringLiteral("QWERTY0123456789ZXCVB");
    const QString named = QStringLiteral("access_token=") + secret + QStringLiteral(" tail text");
    QTest::newRow("token name across the cut")
        << -5 << named << QStringLiteral("access_token=<redacted> tail text");
    QTest::newRow("separator at the cut")
        << -12 << named << QStringLiteral("access_token=<redacted> tail text");
    QTest::newRow("value across the cut")
        << -16 << named << QStringLiteral("access_token=<redacted> tail text");
    QTest::newRow("value ends at the cut")
        << -34 << named << QStringLiteral("access_token=<redacted> tail text");
    QTest::newRow("well before the cut")
        << -300 << named << QStringLiteral("access_token=<redacted> tail text");
    QTest::newRow("just after the cut") << 3 << named << QStringLiteral("access_token=<redacted> tail text");
    const QString json = QStringLiteral("\"refresh_token\": \"") + secret + QStringLiteral("\", tail text");
    // The part before the value has 18 bytes, so at -20 two characters of the secret lie before
    // the cut.
    QTest::newRow("quoted value across the cut")
        << -20 << json << QStringLiteral("\"refresh_token\": \"<redacted>\", tail text");
    const QString bearer = QStringLiteral("Authorization: Bearer ") + secret + QStringLiteral(" tail text");
    // At -18 the cut falls inside the word, after "Bea"; at -24 in the next row the 22 bytes up to
    // the value and two of its characters come first.
    QTest::newRow("bearer word across the cut")
        << -18 << bearer << QStringLiteral("Authorization: Bearer <redacted> tail text");
    QTest::newRow("bearer value across the cut")
        << -24 << bearer << QStringLiteral("Authorization: Bearer <redacted> tail text");
    // 'é' takes two bytes; after an odd number of '#' the byte cut would fall inside one.
    QTest::newRow("characters across the cut")
        << -1001 << QString(1000, QChar(0xE9)) << QString(1000, QChar(0xE9));
}

// Rebuilds the probe's line here, so 64 * 1024 and 3 * 4096 must stay equal to
// OutputCapture::MAX_LINE_BYTES and the probe's LONG_LINE_TAIL. With offset -16 the line starts
// with 65520 '#'.
void TestLogging::long_lines_are_masked_across_cuts() {
    QFETCH(int, offset);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QTemporaryDir home;
    const ProbeRun run = run_probe(home, QStringLiteral("long-line"), {QString::number(offset), text});
    QCOMPARE(run.exit_code, 0);
    // The pieces carry the line once, in order (a blank ending a piece is trimmed like any line's):
    // joined, they give it back with its secret masked.
    QString whole = QString(64 * 1024 + offset, u'#') + kept + QString(3 * 4096, u'-');
    // Where a piece ends on a blank, the blank is lost, and where that happens depends on the
    // cuts; so blanks are taken out of both sides before comparing.
    whole.remove(u' ');
    QStringList log_pieces;
    // Drops the level and keeps everything after the first bar.
    for (const QString& message : messages_of(run.log)) log_pieces << message.section(u'|', 1);
    const QStringList out_pieces = run.out.split(u'\n');
    for (const QStringList& pieces : {log_pieces, out_pieces}) {
        // Skips the records written before the long line, such as the log path; the line starts at
        // the first piece that begins with '#'.
        qsizetype first = 0;
        while (first < pieces.size() && !pieces.at(first).startsWith(u'#')) ++first;
        QString joined = pieces.mid(first).join(QString());
        joined.remove(u' ');
        QVERIFY2(pieces.mid(first).size() > 1, "the line was not cut");
        QCOMPARE(joined, whole);
    }
    for (const QString& output : {run.log, run.out}) {
        // A character split between two pieces would decode to the replacement character. In the
        // accented row 1001 bytes lie before the cut: 500 whole characters and half of the next.
        QVERIFY(!output.contains(QChar::ReplacementCharacter));
        // Looks for each run of four neighbouring characters of the 21-character secret, from
        // position 0 to 17, so a fragment left on one side of a cut is found too.
        for (qsizetype i = 0; i + 4 <= 21; ++i) {
            QVERIFY2(!output.contains(QStringLiteral("QWERTY0123456789ZXCVB").mid(i, 4)),
                     qPrintable(output.right(200)));
        }
    }
}

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
