// The real opener backend runs the desktop's opener found on PATH with an argument list and waits a moment
// for its exit status. Recording stand-ins for "xdg-open" and "gio" are put first on PATH, so nothing is
// opened for real.

#include "actions/open_file_action.h"
#include "actions/open_folder_action.h"
#include "actions/open_url_action.h"
#include "platform/backends.h"
#include "platform/linux/desktop_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using nuvero::platform::DesktopOpener;
using nuvero::platform::OpenOutcome;
using namespace std::chrono_literals;

namespace {

// A script that writes its arguments (NUL-separated) and where its standard streams point, then renames
// the record into place so a reader never sees half of it.
QByteArray recording_script(const QString& record_path) {
    // The path is pasted between single quotes in the script below, so it must not hold a single
    // quote itself.
    const QByteArray record = record_path.toUtf8();
    // The streams are looked up before the braces, because the redirection there points the
    // shell's own stdout at the record. Using $$ names the script's process even inside $( ),
    // where stdout is a pipe. The helpers have absolute paths since some tests leave no system
    // folder on PATH.
    return "#!/bin/sh\n"
           "fd0=$(/bin/readlink /proc/$$/fd/0); fd1=$(/bin/readlink /proc/$$/fd/1); fd2=$(/bin/readlink "
           "/proc/$$/fd/2)\n"
           "{ printf '%s\\0' \"$@\"; printf 'fd0=%s\\0fd1=%s\\0fd2=%s\\0' \"$fd0\" \"$fd1\" \"$fd2\"; } > '" +
           record + ".part' && /bin/mv '" + record + ".part' '" + record + "'\n";
}

// A stand-in that records its arguments, then ends as `ending` says (shell text, e.g. "exit 1").
QByteArray ending_script(const QString& record_path, const QByteArray& ending) {
    // The ending comes after the rename, so whoever has waited for the exit status finds the
    // record complete, even when the script kills itself.
    return recording_script(record_path) + ending + "\n";
}

// The file is closed before it is made executable and run: closing flushes the text, and Linux
// refuses to execute a file that is still open for writing.
bool write_executable(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every item ends in NUL, so splitting leaves one empty piece at the end: "open\0x\0" gives
// "open", "x" and "", and the last is dropped. An empty argument in the middle stays. A record
// that cannot be opened gives an empty list.
QStringList read_record(const QString& record_path) {
    QFile file(record_path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList items;
    for (const QByteArray& item : file.readAll().split('\0')) items.append(QString::fromUtf8(item));
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
    return items;
}

}  // namespace

class TestDesktopOpener : public QObject {
    Q_OBJECT

private:
    // Read once before the first test and restored after each one, so a test that narrows PATH
    // does not affect the next.
    QByteArray original_path_;
    std::unique_ptr<QTemporaryDir> bin_;
    // Records, targets and the pid file go here, away from the folder on PATH.
    std::unique_ptr<QTemporaryDir> work_;

    // One record per program name, so a test can tell which of the two openers ran.
    QString record_of(const QString& program) const { return work_->filePath(program + u".record"_s); }

    // A failed QVERIFY leaves this helper, not the test that called it; the test is marked as
    // failed and goes on.
    void install_recorder(const QString& program) {
        QVERIFY(write_executable(bin_->filePath(program), recording_script(record_of(program))));
    }

    // Only our folder on PATH, or our folder first.
    void use_path(bool keep_system_path) {
        QByteArray path = QFile::encodeName(bin_->path());
        if (keep_system_path && !original_path_.isEmpty()) path += ':' + original_path_;
        qputenv("PATH", path);
    }

    // Arguments the stand-in received (without the stream lines) once its record is there.
    QStringList arguments_of(const QString& program) {
        const QString record = record_of(program);
        // On failure the QTRY macro expands to a plain return, which would not compile in a
        // function returning a list, hence the lambda around it. After a timeout the failure is
        // noted and the list below comes out empty. The wait is needed because an opener still
        // running also counts as opened.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000); }();
        // The stream entries are the last three items and are stripped from the end up to the
        // first item that does not start with "fd", so the last argument of a test must not start
        // that way.
        QStringList items = read_record(record);
        while (!items.isEmpty() && items.last().startsWith(u"fd"_s)) items.removeLast();
        return items;
    }

private Q_SLOTS:
    void initTestCase() { original_path_ = qgetenv("PATH"); }
    void init() {
        bin_ = std::make_unique<QTemporaryDir>();
        work_ = std::make_unique<QTemporaryDir>();
        QVERIFY(bin_->isValid() && work_->isValid());
    }
    void cleanup() { qputenv("PATH", original_path_); }

    void targets_arrive_as_one_argument_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");    // {work} is the test's folder
        QTest::addColumn<QString>("argument");  // what the opener must receive
        QTest::newRow("web address") << u"url"_s << u"https://example.com/a?b=1&c=2#top"_s
                                     << u"https://example.com/a?b=1&c=2#top"_s;
        // If a shell saw this text, the semicolon or the $( ) would create the file "pwned". QUrl
        // percent-encodes the two spaces and leaves the other characters, so %20 is expected.
        QTest::newRow("address with shell characters")
            << u"url"_s << u"https://x/?a=1;touch {work}/pwned&$(touch {work}/pwned)"_s
            << u"https://x/?a=1;touch%20{work}/pwned&$(touch%20{work}/pwned)"_s;
        // A path is no URL: spaces, backticks and $HOME must arrive unchanged. Neither this file
        // nor the folder in the next row is created, so success here does not depend on the target
        // existing.
        QTest::newRow("file with shell characters")
            << u"file"_s << u"{work}/a b;touch {work}/pwned `x` $HOME.txt"_s
            << u"{work}/a b;touch {work}/pwned `x` $HOME.txt"_s;
        QTest::newRow("folder with quotes")
            << u"folder"_s << u"{work}/it's \"here\""_s << u"{work}/it's \"here\""_s;
    }
    void targets_arrive_as_one_argument() {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(QString, argument);
        // The rows are built before init() has made the folder for the test, so the real path can
        // only be filled in here.
        target.replace(u"{work}"_s, work_->path());
        argument.replace(u"{work}"_s, work_->path());
        install_recorder(u"xdg-open"_s);
        use_path(true);

        DesktopOpener opener;
        OpenOutcome outcome;
        if (kind == u"url"_s) outcome = opener.open_url(QUrl(target));
        if (kind == u"file"_s) outcome = opener.open_file(target);
        if (kind == u"folder"_s) outcome = opener.open_folder(target);
        QVERIFY2(outcome.opened, qPrintable(outcome.error));
        QVERIFY(outcome.error.isEmpty());

        // Comparing the whole list also catches a target split at its spaces, which would give
        // more than one item.
        QCOMPARE(arguments_of(u"xdg-open"_s), QStringList{argument});
        QVERIFY(!QFile::exists(work_->filePath(u"pwned"_s)));
    }

    void child_streams_are_the_null_device() {
        install_recorder(u"xdg-open"_s);
        use_path(true);
        QVERIFY(DesktopOpener().open_folder(work_->path()).opened);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_of(u"xdg-open"_s)), 10000); }();
        const QStringList items = read_record(record_of(u"xdg-open"_s));
        // Counted from the end, because the streams follow however many arguments there were.
        QCOMPARE(items.mid(items.size() - 3),
                 (QStringList{u"fd0=/dev/null"_s, u"fd1=/dev/null"_s, u"fd2=/dev/null"_s}));
    }

    void works_from_a_plain_thread() {
        // Button executions call the opener from their own std::thread, outside any Qt event loop.
        install_recorder(u"xdg-open"_s);
        use_path(true);
        OpenOutcome outcome;
        // The join comes before outcome is read, so the two threads never touch it at the same
        // time.
        std::thread([&outcome] {
            outcome = DesktopOpener().open_url(QUrl(u"https://example.com/t"_s));
        }).join();
        QVERIFY2(outcome.opened, qPrintable(outcome.error));
        QCOMPARE(arguments_of(u"xdg-open"_s), QStringList{u"https://example.com/t"_s});
    }

    void gio_is_the_fallback() {
        install_recorder(u"gio"_s);
        // With the system path kept, a real xdg-open on the machine would be found first.
        use_path(false);
        QCOMPARE(nuvero::platform::find_desktop_opener_command(),
                 (QStringList{bin_->filePath(u"gio"_s), u"open"_s}));
        QVERIFY(DesktopOpener().open_url(QUrl(u"https://example.com"_s)).opened);
        QCOMPARE(arguments_of(u"gio"_s), (QStringList{u"open"_s, u"https://example.com"_s}));
    }

    void xdg_open_wins_over_gio() {
        install_recorder(u"gio"_s);
        install_recorder(u"xdg-open"_s);
        use_path(false);
        QCOMPARE(nuvero::platform::find_desktop_opener_command(), QStringList{bin_->filePath(u"xdg-open"_s)});
        QVERIFY(DesktopOpener().open_file(work_->path()).opened);
        QCOMPARE(arguments_of(u"xdg-open"_s), QStringList{work_->path()});
        // Checked after the record of xdg-open has arrived, so an opener that started both would
        // have had time to show it.
        QVERIFY(!QFile::exists(record_of(u"gio"_s)));
    }

    void no_opener_on_path_is_reported() {
        // The folder is empty and is the whole PATH, so neither opener can be found.
        use_path(false);
        const OpenOutcome outcome = DesktopOpener().open_url(QUrl(u"https://example.com"_s));
        QVERIFY(!outcome.opened);
        QVERIFY(!outcome.error.isEmpty());
    }

    void opener_that_cannot_start_is_reported() {
        // The file exists and is executable, so the lookup succeeds; starting it fails because its
        // interpreter is missing. That is a different path from finding no opener, and the error
        // has to name the program.
        QVERIFY(write_executable(bin_->filePath(u"xdg-open"_s), "#!/nonexistent/interpreter\n"));
        use_path(false);
        const OpenOutcome outcome = DesktopOpener().open_folder(work_->path());
        QVERIFY(!outcome.opened);
        QVERIFY2(outcome.error.contains(u"xdg-open"_s), qPrintable(outcome.error));
    }

    void exit_status_decides_the_outcome_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("error");  // empty: opened
        QTest::newRow("xdg-open exits 0") << u"xdg-open"_s << QByteArray("exit 0") << QString();
        QTest::newRow("xdg-open exits 1")
            << u"xdg-open"_s << QByteArray("exit 1") << u"xdg-open terminou com o codigo 1"_s;
        QTest::newRow("xdg-open finds no program")
            << u"xdg-open"_s << QByteArray("exit 4") << u"xdg-open terminou com o codigo 4"_s;
        // The script kills itself, so there is no exit code to report and the message carries the
        // signal number instead, 9 for SIGKILL.
        QTest::newRow("xdg-open killed")
            << u"xdg-open"_s << QByteArray("kill -KILL $$") << u"xdg-open encerrado pelo sinal 9"_s;
        QTest::newRow("gio exits 2") << u"gio"_s << QByteArray("exit 2") << u"gio terminou com o codigo 2"_s;
    }
    void exit_status_decides_the_outcome() {
        QFETCH(QString, program);
        QFETCH(QByteArray, ending);
        QFETCH(QString, error);
        QVERIFY(write_executable(bin_->filePath(program), ending_script(record_of(program), ending)));
        // Needed for the gio row: there only gio is installed, and a system xdg-open would be
        // chosen before it.
        use_path(false);
        const OpenOutcome outcome = DesktopOpener().open_folder(work_->path());
        // The error column serves both checks: empty text means opened, and any other text means
        // not opened with exactly that message.
        QCOMPARE(outcome.opened, error.isEmpty());
        QCOMPARE(outcome.error, error);
        // The record was written before the opener ended, so it is there already.
        QVERIFY(QFile::exists(record_of(program)));
    }

    void opener_still_running_counts_as_opened_and_is_reaped() {
        const QString pid_file = work_->filePath(u"opener.pid"_s);
        // The exec replaces the shell by sleep under the same pid, so the number written is that
        // of the process the opener started. Sleeping 60 seconds outlasts the wait of the opener
        // by far.
        QVERIFY(write_executable(bin_->filePath(u"xdg-open"_s),
                                 "#!/bin/sh\necho $$ > '" + QFile::encodeName(pid_file) +
                                     ".part' && /bin/mv '" + QFile::encodeName(pid_file) + ".part' '" +
                                     QFile::encodeName(pid_file) + "'\nexec /bin/sleep 60\n"));
        use_path(true);
        // The wait is cut to 200 ms; the program is still running when it is over, and that counts
        // as opened.
        const OpenOutcome outcome = DesktopOpener(200ms).open_url(QUrl(u"https://example.com"_s));
        QVERIFY2(outcome.opened, qPrintable(outcome.error));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pid_file), 10000);
        QFile file(pid_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(file.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        const QString proc = u"/proc/%1/"_s.arg(pid);
        // Left running in a session of its own, nothing blocked: it may be the program it opened.
        QFile stat(proc + u"stat"_s);
        QVERIFY(stat.open(QIODevice::ReadOnly));
        // The program name in parentheses may hold spaces, so splitting starts after the bracket.
        // From "42 (sleep) S 1 42 42" the fields are S, 1, 42 and 42, and index 3 is the session.
        // A session id equal to the pid marks the process as the leader of its own session.
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
        QCOMPARE(fields.value(3).toInt(), int(pid));  // session id, after state, parent and group
        QFile status(proc + u"status"_s);
        QVERIFY(status.open(QIODevice::ReadOnly));
        QVERIFY(status.readAll().contains("SigBlk:\t0000000000000000"));
        // Once it ends it is waited for: no zombie stays behind.
        QCOMPARE(::kill(pid, SIGTERM), 0);
        // A process that ended but was not waited for keeps its /proc entry as a zombie, so the
        // folder disappearing shows that it was reaped.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(proc), 10000);
    }

    // The action kinds report what the opener said.
    void failing_opener_fails_the_action_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");  // the result's error text; empty: none
        // For a site the error field stays empty even though the opener gave a reason; the file
        // and folder rows carry that reason on.
        QTest::newRow("site") << u"url"_s << u"Nao foi possivel abrir site"_s << QString();
        QTest::newRow("file") << u"file"_s << u"Erro ao abrir arquivo"_s
                              << u"xdg-open terminou com o codigo 4"_s;
        QTest::newRow("folder") << u"folder"_s << u"Erro ao abrir pasta"_s
                                << u"xdg-open terminou com o codigo 4"_s;
    }
    void failing_opener_fails_the_action() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QVERIFY(write_executable(bin_->filePath(u"xdg-open"_s),
                                 ending_script(record_of(u"xdg-open"_s), "exit 4")));
        use_path(true);
        // The file is really created, so a missing target cannot be the cause of the failure.
        QFile file(work_->filePath(u"notes.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto opener = std::make_shared<DesktopOpener>();
        nuvero::shell::OrderedJson result;
        if (kind == u"url"_s)
            result = nuvero::actions::execute_open_url(u"https://example.com"_s, opener.get());
        if (kind == u"file"_s) result = nuvero::actions::execute_open_file(file.fileName(), opener.get());
        if (kind == u"folder"_s) result = nuvero::actions::execute_open_folder(work_->path(), opener.get());
        QCOMPARE(result.value(u"status"_s).to_json_value().toString(), u"failed"_s);
        QCOMPARE(result.value(u"message"_s).to_json_value().toString(), message);
        QCOMPARE(result.value(u"error"_s).to_json_value().toString(), error);
    }

    void build_backends_are_the_desktop_ones() {
        const nuvero::platform::PlatformBackends backends = nuvero::platform::make_platform_backends();
        QVERIFY(backends.opener);
        QVERIFY(dynamic_cast<DesktopOpener*>(backends.opener.get()) != nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDesktopOpener)
#include "test_desktop_opener.moc"
