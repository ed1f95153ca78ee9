/*
 * Checks RotatingLog through the files it leaves in a temporary folder: the exact bytes of a
 * record, the size at which a write rotates first, how many old files remain, and whole lines
 * under several writing threads. The tests that write open a log of their own with a chosen limit
 * and send records of known length, so the expected file sizes can be worked out by hand.
 */
#include "shell/rotating_log.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

using nuvero::shell::LogLevel;
using nuvero::shell::RotatingLog;

namespace {
// A new QFileInfo for each call means the size comes from the disk, not from a value cached before
// the last write.
qint64 size_of(const QString& path) {
    return QFileInfo(path).size();
}
// A file that can't be opened reads as empty, so the contains checks fail on it as they do on
// missing text.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestRotatingLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void record_format();
    void rotates_before_reaching_the_limit();
    void keeps_three_generations();
    void oversized_record_in_empty_file_is_written();
    void concurrent_records_stay_whole();
};

void TestRotatingLog::record_format() {
    // The 89 milliseconds must come out padded to three digits, as 089.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    QCOMPARE(RotatingLog::format_record(when, LogLevel::Info, QStringLiteral("[APP] STARTUP")),
             QByteArray("2026-03-04 05:06:07,089 INFO [APP] STARTUP\n"));
    // The record is UTF-8: é takes the two bytes C3 A9, so byte length and character count differ.
    QCOMPARE(RotatingLog::format_record(when, LogLevel::Error, QStringLiteral("café")),
             QByteArray("2026-03-04 05:06:07,089 ERROR caf\xc3\xa9\n"));
}

// An INFO record of known length: timestamp (23) + " INFO " (6) + text + line feed.
static QString text_for_record_of(int bytes) {
    // 23 + 6 + 1 = 30 bytes are fixed, so 30 gives an empty text and bytes must not be less. It
    // holds for INFO only, since a longer level name adds bytes.
    return QString(bytes - 30, u'x');
}

void TestRotatingLog::rotates_before_reaching_the_limit() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.log"));
    RotatingLog log(path, 1000, 3);
    QVERIFY(log.open());
    log.write_record(LogLevel::Info, text_for_record_of(600));
    log.write_record(LogLevel::Info, text_for_record_of(399));  // 999 bytes: still below the limit
    QCOMPARE(size_of(path), 999);
    QVERIFY(!QFile::exists(path + QStringLiteral(".1")));
    // 999 + 30 = 1029, so the old file moves to .1 whole and the new one starts with this record
    // alone.
    log.write_record(LogLevel::Info, text_for_record_of(30));  // would pass 1000: rotate first
    QCOMPARE(size_of(path + QStringLiteral(".1")), 999);
    QCOMPARE(size_of(path), 30);

    QTemporaryDir dir2;
    const QString exact = dir2.filePath(QStringLiteral("n.log"));
    RotatingLog log2(exact, 1000, 3);
    QVERIFY(log2.open());
    log2.write_record(LogLevel::Info, text_for_record_of(500));
    // 500 + 500 equals the limit, and that already rotates: a file that held a record stays
    // strictly below it.
    log2.write_record(LogLevel::Info, text_for_record_of(500));  // exactly 1000 would be reached
    QCOMPARE(size_of(exact), 500);
    QCOMPARE(size_of(exact + QStringLiteral(".1")), 500);
}

void TestRotatingLog::keeps_three_generations() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.log"));
    RotatingLog log(path, 100, 3);
    QVERIFY(log.open());
    // A record takes 23 + 6 + 8 + 60 + 1 = 98 bytes, so two never fit below 100 and each write
    // after the first rotates. Six records leave 5 in the live file and 4, 3 and 2 behind it; 0
    // and 1 have dropped out.
    for (int i = 0; i < 6; ++i)
        log.write_record(LogLevel::Info, QStringLiteral("record-%1").arg(i) + QString(60, u'.'));
    QVERIFY(read_all(path).contains("record-5"));
    QVERIFY(read_all(path + QStringLiteral(".1")).contains("record-4"));
    QVERIFY(read_all(path + QStringLiteral(".2")).contains("record-3"));
    QVERIFY(read_all(path + QStringLiteral(".3")).contains("record-2"));
    QVERIFY(!QFile::exists(path + QStringLiteral(".4")));
}

void TestRotatingLog::oversized_record_in_empty_file_is_written() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.log"));
    RotatingLog log(path, 100, 3);
    QVERIFY(log.open());
    // Rotating an empty file would gain no room, so the record goes in whole although it passes
    // the limit of 100.
    log.write_record(LogLevel::Error, QString(500, u'y'));
    QCOMPARE(size_of(path), 531);  // 23 + " ERROR " + 500 + line feed
    QVERIFY(!QFile::exists(path + QStringLiteral(".1")));
}

void TestRotatingLog::concurrent_records_stay_whole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.log"));
    // 800 records of at most 46 bytes stay far below this limit, so no rotation spreads the lines
    // over several files.
    RotatingLog log(path, 1000000, 3);
    QVERIFY(log.open());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.write_record(LogLevel::Info, QStringLiteral("thread-%1-%2-end").arg(t).arg(i));
        });
    }
    // The file may be read only after the joins, when the last write has returned.
    for (auto& w : writers) w.join();
    const QList<QByteArray> lines = read_all(path).split('\n');
    QCOMPARE(lines.size(), 801);  // 800 records and the empty rest after the last line feed
    // The threads may interleave in any order; what counts is that no line is cut or mixed with
    // another.
    for (int i = 0; i < 800; ++i) {
        QVERIFY2(lines[i].contains(" INFO thread-") && lines[i].endsWith("-end"), lines[i].constData());
    }
}

QTEST_GUILESS_MAIN(TestRotatingLog)
#include "test_rotating_log.moc"
