// One Studio per user, with real processes: a probe program runs the coordinator the way the Studio's
// start-up does, and each test starts it more than once in a fresh runtime folder of its own.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One run of the probe, its output collected as it comes.
class Probe {
public:
    // Starts the probe and returns at once, without waiting for it to come up. A failed start
    // therefore shows later, as a time-out on the first expected line.
    Probe(const QTemporaryDir& runtime, const QTemporaryDir& home, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home.path());
        // A value inherited from the developer's shell could take precedence over XDG_RUNTIME_DIR
        // and lead the probe out of the test's own folder.
        env.remove(QStringLiteral("NUVERO_STUDIO_RUNTIME_DIR"));
        process_.setProcessEnvironment(env);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { output_ += QString::fromUtf8(process_.readAllStandardOutput()); });
        // The probe program has to lie in the same folder as this test program.
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_probe"),
                       arguments);
    }
    // A failed check leaves the test early with the probe still running. It has to end here, while
    // output_ still exists: members go in reverse order, so output_ is destroyed before process_,
    // whose signal writes to it.
    ~Probe() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Also fetches what has arrived since the last signal, as after finish, which runs no event
    // loop. Reading drains the pipe, so earlier lines are kept in output_.
    QString output() {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_;
    }
    // Compares whole lines. PRIMARY is also the beginning of the PRIMARY_WINDOW_ACTIVATED line, so
    // a plain substring search would find it there.
    bool printed(const QString& line) { return output().split(u'\n').contains(line); }
    void send(const QByteArray& command) { process_.write(command + '\n'); }
    // QProcess also returns false here when it already knows that the process has ended, so this
    // is called once per probe, before other waits can notice the end.
    bool finish() { return process_.waitForFinished(30000); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString output_;
};

// The PROBE lines come from the probe itself, the bracketed ones from the code it runs. They must
// match letter for letter.
const QString READY = QStringLiteral("PROBE READY");
const QString PONG = QStringLiteral("PROBE PONG");
const QString ACTIVATED = QStringLiteral("PROBE WINDOW_ACTIVATED");
const QString PRIMARY = QStringLiteral("[SINGLE_INSTANCE] PRIMARY");
const QString SENT = QStringLiteral("[SINGLE_INSTANCE] SECONDARY_ACTIVATION_SENT");

}  // namespace

class TestSingleInstanceProcesses : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QTemporaryDir> home_;

    // Probes of one test get the same two folders, which is what makes them compete for one lock
    // and one socket.
    std::unique_ptr<Probe> start(const QStringList& arguments = {}) {
        return std::make_unique<Probe>(*runtime_, *home_, arguments);
    }

private Q_SLOTS:
    void init();
    void second_start_reaches_the_first_data();
    void second_start_reaches_the_first();
    void activation_before_the_window_is_carried_out_later();
    void next_start_after_the_first_ended_is_primary_data();
    void next_start_after_the_first_ended_is_primary();
};

void TestSingleInstanceProcesses::init() {
    // New folders for every row, so no probe can meet a lock or socket from an earlier one.
    runtime_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid() && home_->isValid());
}

void TestSingleInstanceProcesses::second_start_reaches_the_first_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("activates");
    QTest::newRow("ordinary start brings the window forward") << QStringList{} << true;
    QTest::newRow("start at log-on changes nothing") << QStringList{QStringLiteral("--startup")} << false;
    // The flag must be found at any position, not just as the first argument.
    QTest::newRow("--startup among other arguments")
        << QStringList{QStringLiteral("-x"), QStringLiteral("--startup")} << false;
}

void TestSingleInstanceProcesses::second_start_reaches_the_first() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, activates);
    auto first = start();
    // The second start has to wait for this line; otherwise the two would race for the lock and
    // either could become primary.
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(READY), 15000);
    QVERIFY(first->printed(PRIMARY));

    auto second = start(arguments);
    QVERIFY(second->finish());
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    // Handing over to the running instance is a success, so the exit code is 0.
    QCOMPARE(second->process().exitCode(), 0);
    QVERIFY2(second->printed(SENT), qPrintable(second->output()));
    QVERIFY(!second->printed(PRIMARY));
    QVERIFY(!second->printed(READY));

    // The second start ended only after the first answered, so by the answer to this ping the first
    // has printed everything the request caused.
    first->send("ping");
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(PONG), 15000);
    // Checked in both directions: the --startup rows require that the line is absent.
    QCOMPARE(first->printed(ACTIVATED), activates);
    QCOMPARE(first->printed(QStringLiteral("[SINGLE_INSTANCE] PRIMARY_WINDOW_ACTIVATED")), activates);
    QCOMPARE(first->printed(QStringLiteral("[SYSTEM_TRAY] WINDOW_RESTORED source=single_instance")),
             activates);
    QCOMPARE(first->process().state(), QProcess::Running);
}

void TestSingleInstanceProcesses::activation_before_the_window_is_carried_out_later() {
    // This option makes the probe hold back its window until it is told to attach, which stretches
    // the short gap during start-up.
    auto first = start({QStringLiteral("--attach-on-command")});
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(READY), 15000);

    auto second = start();
    QVERIFY(second->finish());
    QCOMPARE(second->process().exitCode(), 0);
    QVERIFY(second->printed(SENT));

    // The pong shows that the first is past the request, so the missing activation is a real
    // result and not just a late line.
    first->send("ping");
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(PONG), 15000);
    QVERIFY(!first->printed(ACTIVATED));

    first->send("attach");
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(QStringLiteral("PROBE ATTACHED")), 15000);
    const QStringList lines = first->output().split(u'\n');
    QVERIFY(lines.contains(ACTIVATED));
    // The waiting activation is carried out as part of attaching, so its line comes before the
    // confirmation.
    QVERIFY(lines.indexOf(ACTIVATED) < lines.indexOf(QStringLiteral("PROBE ATTACHED")));
}

void TestSingleInstanceProcesses::next_start_after_the_first_ended_is_primary_data() {
    QTest::addColumn<bool>("killed");
    QTest::newRow("first killed with SIGKILL") << true;
    QTest::newRow("first quit normally") << false;
}

void TestSingleInstanceProcesses::next_start_after_the_first_ended_is_primary() {
    QFETCH(bool, killed);
    auto first = start();
    QTRY_VERIFY_WITH_TIMEOUT(first->printed(READY), 15000);
    if (killed) {
        // On Unix this sends SIGKILL, so no clean-up code runs. The kernel still frees the flock
        // when it closes the dead process's files, and that lets the next start become primary.
        first->process().kill();
    } else {
        first->send("quit");
    }
    QVERIFY(first->finish());
    if (killed) {
        // Qt reports an end by signal as CrashExit, which proves the probe did not get to quit by
        // itself.
        QCOMPARE(first->process().exitStatus(), QProcess::CrashExit);
        // A killed primary leaves its socket behind.
        QVERIFY(QFileInfo::exists(
            QDir(runtime_->path()).filePath(QStringLiteral("NuveroStudio.SingleInstance.Activation"))));
    } else {
        QCOMPARE(first->process().exitCode(), 0);
        // On the normal way out the probe reports that it has closed.
        QVERIFY(first->printed(QStringLiteral("PROBE CLOSED")));
    }

    auto next = start();
    QTRY_VERIFY_WITH_TIMEOUT(next->printed(READY), 15000);
    QVERIFY(next->printed(PRIMARY));

    // The new primary listens on the same name, a left-over socket notwithstanding.
    auto third = start();
    QVERIFY(third->finish());
    QCOMPARE(third->process().exitCode(), 0);
    QVERIFY(third->printed(SENT));
    next->send("ping");
    QTRY_VERIFY_WITH_TIMEOUT(next->printed(PONG), 15000);
    // Being primary is not enough: the request of the third start must also reach the new one's
    // window.
    QVERIFY(next->printed(ACTIVATED));
}

QTEST_GUILESS_MAIN(TestSingleInstanceProcesses)
#include "test_single_instance_processes.moc"
