/*
 * Runs the Studio as a child process in temporary folders and measures its memory while it serves
 * one phone. Folders, store copy, ports and environment are prepared first, since the child gets
 * them at start. Phones are then tried until one has its sync; the memory figures are read, the
 * optional visit runs, and the Studio is told to quit. Failures to prepare or to get a phone ready
 * are thrown as BenchError, the latter with the end of the Studio's log.
 */
#include "studio_memory.h"

#include "bench_error.h"
#include "bench_phone.h"
#include "event_pump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds START_DEADLINE = 60s;
constexpr int QUIT_DEADLINE_MS = 20000;

// A port nobody listens on right now (the system picks it).
quint16 free_port() {
    QTcpServer probe;
    // The probe closes when it goes out of scope, which frees the port for the Studio. Zero means
    // that listening failed.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// "VmRSS:     12345 kB" -> 12345; nothing when the field is absent.
std::optional<qint64> status_field_kib(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n')) {
        // The colon is part of the match, so a longer field name with the same beginning is not
        // taken.
        if (!line.startsWith(field + ':')) continue;
        const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (ok) return value;
    }
    return std::nullopt;
}

QString log_tail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no log)");
    const QByteArray text = file.readAll();
    // Counts bytes, so the cut may fall inside a UTF-8 character; that only garbles the first
    // character shown.
    return QString::fromUtf8(text.right(2000));
}

}  // namespace

StudioMemory measure_studio_memory(const QString& executable, const QString& store_file,
                                   const QString& auth_token, const StudioVisit& visit) {
    if (!QFileInfo(executable).isExecutable()) {
        throw BenchError((QStringLiteral("no Studio executable at ") + executable).toStdString());
    }
    // Both folders are declared before the process object, so they are removed after it is
    // destroyed, also when something below throws.
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid())
        throw BenchError("cannot create temporary folders for the Studio");
    const QFileDevice::Permissions owner_only =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(runtime.path(), owner_only);
    const QString data_folder = home.filePath(QStringLiteral("data"));
    // The order matters: the folder must exist before its permissions are set and the store is
    // copied in. The Studio works on the copy, so the bench's own store stays as it was.
    if (!QDir().mkpath(data_folder) || !QFile::setPermissions(data_folder, owner_only) ||
        !QFile::copy(store_file, data_folder + QStringLiteral("/remotecontrol.db"))) {
        throw BenchError("cannot copy the store into the Studio's data home");
    }
    const quint16 websocket_port = free_port();
    const quint16 icon_port = free_port();
    // The first probe is closed before the second opens, so the system may hand out the same port
    // twice.
    if (websocket_port == 0 || icon_port == 0 || websocket_port == icon_port) {
        throw BenchError("cannot find free ports for the Studio");
    }

    // Starts from the bench's own environment, so the Studio keeps the usual variables and only
    // the ones below are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NUVERO_STUDIO_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("NUVERO_STUDIO_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("NUVERO_STUDIO_WS_PORT"), QString::number(websocket_port));
    environment.insert(QStringLiteral("NUVERO_STUDIO_ICON_PORT"), QString::number(icon_port));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess studio;
    studio.setProcessEnvironment(environment);
    // The Studio keeps its own log in its data home.
    studio.setStandardOutputFile(QProcess::nullDevice());
    studio.setStandardErrorFile(QProcess::nullDevice());
    const QString log_path = home.filePath(QStringLiteral("logs/nuvero-studio.log"));

    const Clock::time_point started_at = Clock::now();
    studio.start(executable, {});
    if (!studio.waitForStarted()) {
        throw BenchError((QStringLiteral("the Studio did not start: ") + studio.errorString()).toStdString());
    }

    // Until the port accepts, each attempt is refused at once; a new phone tries again shortly after.
    StudioMemory memory;
    std::unique_ptr<BenchPhone> phone;
    QString last_failure;
    const auto gone = [&studio]() { return studio.state() == QProcess::NotRunning; };
    while (!gone() && Clock::now() - started_at < START_DEADLINE) {
        phone = std::make_unique<BenchPhone>(auth_token);
        phone->open(websocket_port);
        // Also ends when the Studio exits, so an early crash does not use up the deadline.
        wait_until([&]() { return phone->is_ready() || phone->has_failed() || gone(); }, START_DEADLINE);
        if (phone->is_ready()) break;
        last_failure = phone->failure();
        keep_running_for(100ms);
    }
    if (!phone || !phone->is_ready()) {
        // Worked out before the kill below, after which gone() would be true and a timeout would
        // be reported as an early end.
        const QString reason = gone()
                                   ? QStringLiteral("the Studio ended early")
                                   : QStringLiteral("no sync in time (last attempt: %1)").arg(last_failure);
        if (!gone()) {
            studio.kill();
            studio.waitForFinished(QUIT_DEADLINE_MS);
        }
        throw BenchError(
            (reason + QStringLiteral("; its log ends with:\n") + log_tail(log_path)).toStdString());
    }
    // Counts from before the process was launched, so it includes the refused attempts and the
    // pauses between them.
    memory.ready_after = phone->last_sync_at() - started_at;

    QFile status(QStringLiteral("/proc/%1/status").arg(studio.processId()));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        // Zero stands for "not read". It is checked only at the end, after the Studio has been
        // shut down.
        memory.rss_kib = status_field_kib(text, "VmRSS").value_or(0);
        memory.peak_rss_kib = status_field_kib(text, "VmHWM").value_or(0);
    }
    // Comes after the memory is read, so the visit's load does not affect these figures. The phone
    // reference is valid only during the call.
    if (visit) visit(StudioProcess{studio.processId(), websocket_port, icon_port}, *phone);
    phone->close();
    phone.reset();

    ::kill(pid_t(studio.processId()), SIGTERM);
    // A Studio that ignores SIGTERM for 20 seconds is killed. That counts as a crash exit, so
    // exited_normally is then false and exit_code means nothing.
    if (!studio.waitForFinished(QUIT_DEADLINE_MS)) {
        studio.kill();
        studio.waitForFinished(QUIT_DEADLINE_MS);
    }
    memory.exited_normally = studio.exitStatus() == QProcess::NormalExit;
    memory.exit_code = studio.exitCode();
    if (memory.rss_kib == 0) throw BenchError("could not read the Studio's VmRSS from /proc");
    return memory;
}

}  // namespace nuvero::bench
