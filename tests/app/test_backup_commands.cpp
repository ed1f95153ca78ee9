// The real Studio executable's "--export-backup FILE" and "--restore-backup FILE": on their own, with a
// broken file, and while a Studio runs (which then restores itself and syncs its phones at once).

#include "backup/backup_archive.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paired_devices.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Drives the executable as child processes and judges it by exit code, error output, log text and
// the rows left in the store. The test process and its children share one temporary data home, so
// a row changed here is what a child exports or replaces. Commands that run alone go through run,
// which blocks until they end. The test with a running Studio also plays a paired phone over a
// WebSocket, so it waits with the event loop turning instead.
quint16 free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

void sql(const char* statement) {
    nuvero::store::Connection connection = nuvero::store::connect();
    connection.exec(statement);
}

// Ordered by position, so the tests can compare the whole list exactly.
QStringList panel_names() {
    nuvero::store::Connection connection = nuvero::store::connect();
    nuvero::store::Statement query = connection.prepare("SELECT name FROM tabs ORDER BY position");
    QStringList names;
    while (query.step()) names.append(query.text(0));
    return names;
}

// Gives an empty string when the file cannot be opened, so a loop polling a log that does not
// exist yet simply keeps waiting.
QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestBackupCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        runtime_ = std::make_unique<QTemporaryDir>();
        // This folder also serves as XDG_RUNTIME_DIR, which must be accessible to its owner only.
        QFile::setPermissions(runtime_->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Set in the test's own process, before the first store call, because sql and panel_names
        // work on the same database as the children.
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        nuvero::store::init_database();
        // The action refers to button 1, which relies on the button inserted just before it being
        // the first row of a new table.
        sql("INSERT INTO tabs (id, name, position) VALUES (1, 'Original', 1);"
            "INSERT INTO buttons (tab_id, name, icon, position) VALUES (1, 'Espera', '★', 1);"
            "INSERT INTO actions (button_id, type, value, position) VALUES (1, 'wait', '10', 1);");
        archive_ = home_->filePath(QStringLiteral("saved.zip"));
    }
    void cleanup() {
        runtime_.reset();
        home_.reset();
    }

    void export_then_restore_without_a_running_studio() {
        QCOMPARE(run({QStringLiteral("--export-backup"), archive_}), 0);
        QCOMPARE(nuvero::backup::validate_backup_archive(archive_)
                     .manifest.value(QLatin1String("panel_count"))
                     .toInt(),
                 1);
        QVERIFY(!(QFileInfo(archive_).permissions() & QFileDevice::ReadOther));

        // Renamed after the export, so the name Original can only come back from the archive.
        sql("UPDATE tabs SET name = 'Mudado'");
        QCOMPARE(run({QStringLiteral("--restore-backup"), archive_}), 0);
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Original")});
    }

    void broken_file_fails_with_its_message() {
        QFile broken(archive_);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a zip at all");
        broken.close();
        // Exactly 1 is expected: run gives -1 for a crash or timeout, so this also shows that the
        // command ended by itself.
        QCOMPARE(run({QStringLiteral("--restore-backup"), archive_}), 1);
        QVERIFY2(stderr_.contains(QStringLiteral("Arquivo ZIP corrompido.")), qPrintable(stderr_));
        // A failed restore must leave the existing panels as they were.
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Original")});
        // The option without its file fails too. This run overwrites stderr_, so the next check
        // reads the new message.
        QCOMPARE(run({QStringLiteral("--restore-backup")}), 1);
        QVERIFY(stderr_.contains(QStringLiteral("--restore-backup")));
    }

    void running_studio_restores_and_syncs_its_phones() {
        QCOMPARE(run({QStringLiteral("--export-backup"), archive_}), 0);
        sql("UPDATE tabs SET name = 'Mudado'");
        // Stored before the Studio starts, so the phone below can authorise with this token
        // without pairing first.
        nuvero::store::save_paired_device(QStringLiteral("test-token"), QStringLiteral("Phone"));

        // Chosen here rather than inside environment, because the phone has to know which port to
        // open.
        const quint16 websocket_port = free_port();
        QProcess studio;
        studio.setProcessEnvironment(environment(websocket_port));
        studio.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE), {});
        QVERIFY(studio.waitForStarted());
        const QString log_path = home_->filePath(QStringLiteral("logs/nuvero-studio.log"));
        QTRY_VERIFY_WITH_TIMEOUT(read_text(log_path).contains(QStringLiteral("[SYSTEM_TRAY] AVAILABLE=")),
                                 20000);

        // An authorised phone, to see the new panels arrive.
        QWebSocket phone;
        QStringList syncs;
        // Keeps one entry per sync message, its panel names joined by commas: panels A and B give
        // "A,B". With a single panel the entry is just its name, which the exact matches below
        // rely on.
        connect(&phone, &QWebSocket::textMessageReceived, this, [&syncs](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QLatin1String("type")).toString() != QStringLiteral("sync")) return;
            QStringList names;
            for (const QJsonValue& tab : message.value(QLatin1String("tabs")).toArray()) {
                names.append(tab.toObject().value(QLatin1String("name")).toString());
            }
            syncs.append(names.join(u','));
        });
        phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(websocket_port)));
        QTRY_COMPARE_WITH_TIMEOUT(phone.state(), QAbstractSocket::ConnectedState, 10000);
        phone.sendTextMessage(QStringLiteral(R"({"type":"auth","auth_token":"test-token"})"));
        // The old name must arrive first; it proves the phone is authorised and receiving before
        // the restore begins.
        QTRY_VERIFY_WITH_TIMEOUT(syncs.contains(QStringLiteral("Mudado")), 10000);

        QProcess restore;
        restore.setProcessEnvironment(environment(websocket_port));
        restore.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE),
                      {QStringLiteral("--restore-backup"), archive_});
        QVERIFY(restore.waitForStarted());
        // Qt's signals of the phone keep arriving while the command runs.
        QTRY_COMPARE_WITH_TIMEOUT(restore.state(), QProcess::NotRunning, 30000);
        QCOMPARE(restore.exitCode(), 0);
        // Tells the two ways of restoring apart: this line shows that the running Studio got the
        // request.
        QTRY_VERIFY_WITH_TIMEOUT(
            read_text(log_path).contains(QStringLiteral("[SINGLE_INSTANCE] RESTORE_REQUEST_RECEIVED")), 5000);
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Original")});
        QTRY_VERIFY_WITH_TIMEOUT(syncs.contains(QStringLiteral("Original")), 10000);
        // Also guards the signal below: processId is 0 for a process that is not running, and kill
        // with 0 would signal the test's own process group.
        QVERIFY(studio.state() == QProcess::Running);

        phone.close();
        ::kill(pid_t(studio.processId()), SIGTERM);
        QVERIFY(studio.waitForFinished(20000));
        QCOMPARE(studio.exitCode(), 0);
    }

private:
    // A websocket_port of 0 means any free port. The icon port is picked anew on each call, so two
    // children started together are not handed one fixed number.
    QProcessEnvironment environment(quint16 websocket_port = 0) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home_->path());
        env.insert(QStringLiteral("NUVERO_STUDIO_RUNTIME_DIR"), runtime_->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
        env.insert(QStringLiteral("NUVERO_STUDIO_WS_PORT"),
                   QString::number(websocket_port ? websocket_port : free_port()));
        env.insert(QStringLiteral("NUVERO_STUDIO_ICON_PORT"), QString::number(free_port()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Returns the exit code, or -1 when the command does not start, crashes or takes over 60
    // seconds. stderr_ is updated only when the command finished in time.
    int run(const QStringList& arguments) {
        QProcess command;
        command.setProcessEnvironment(environment());
        command.start(QStringLiteral(NUVERO_STUDIO_EXECUTABLE), arguments);
        if (!command.waitForFinished(60000)) return -1;
        stderr_ = QString::fromUtf8(command.readAllStandardError());
        return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QString archive_;
    QString stderr_;
};

QTEST_GUILESS_MAIN(TestBackupCommands)
#include "test_backup_commands.moc"
