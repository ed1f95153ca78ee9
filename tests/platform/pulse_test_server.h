#pragma once
// A private PulseAudio server for integration tests: its own socket, home and runtime folder inside a
// temporary folder, one null sink per fake playback device, no D-Bus and no session. The test process is
// pointed at it through PULSE_SERVER (and a private HOME, so no cookie lands in the user's home);
// pactl and pacat read it back the way a user would.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace nuvero::testing {

class PulseTestServer {
public:
    struct Sink {
        QString name;
        QString description;
    };

    ~PulseTestServer() { stop(); }

    // Why the peer cannot run here (a program is not installed), or nothing.
    static std::optional<QString> missing_programs() {
        for (const char* program : {"pulseaudio", "pactl", "pacat"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                return QStringLiteral("%1 is not installed (Debian packages pulseaudio and pulseaudio-utils)")
                    .arg(QString::fromLatin1(program));
            }
        }
        return std::nullopt;
    }

    // Starts the server with the sinks (the first one becomes the default) and points this process at it.
    // False with the reason when it could not be started; ready() tells when it accepts clients.
    bool start(const QList<Sink>& sinks, QString* error) {
        if (!folder_.isValid()) return fail(error, QStringLiteral("no temporary folder"));
        const QString home = folder_.filePath(QStringLiteral("home"));
        const QString runtime = folder_.filePath(QStringLiteral("run"));
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        socket_ = folder_.filePath(QStringLiteral("native"));

        QStringList script{
            QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1")
                .arg(socket_)};
        for (const Sink& sink : sinks) {
            script.append(
                QStringLiteral(
                    "load-module module-null-sink sink_name=%1 sink_properties='device.description=\"%2\"'")
                    .arg(sink.name, sink.description));
        }
        if (!sinks.isEmpty()) script.append(QStringLiteral("set-default-sink %1").arg(sinks.first().name));
        const QString script_path = folder_.filePath(QStringLiteral("server.pa"));
        QFile file(script_path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write %1").arg(script_path));
        file.write(script.join(u'\n').toUtf8() + '\n');
        file.close();

        // The same private places for this process (libpulse looks up its cookie and config there).
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("PULSE_SERVER", address().toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("-F"), script_path,
                       QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr")});
        if (!daemon_.waitForStarted()) return fail(error, daemon_.errorString());
        return true;
    }

    // The server accepts clients (its socket exists) and is still running.
    bool ready() const { return daemon_.state() == QProcess::Running && QFileInfo::exists(socket_); }
    bool running() const { return daemon_.state() == QProcess::Running; }
    QString output() { return QString::fromUtf8(daemon_.readAll()); }

    QString address() const { return QStringLiteral("unix:") + socket_; }
    QString socket_path() const { return socket_; }
    QString folder() const { return folder_.path(); }

    void stop() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Runs pactl against this server; its standard output, trimmed. Empty output and the exit code tell
    // a failure.
    static QString pactl(const QStringList& arguments, int* exit_code = nullptr) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        process.waitForFinished(10000);
        if (exit_code) *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The per-channel percentages pactl shows for a sink ("@DEFAULT_SINK@" by default).
    static QList<int> volume_percents(const QString& sink = QStringLiteral("@DEFAULT_SINK@")) {
        QList<int> percents;
        const QString text = pactl({QStringLiteral("get-sink-volume"), sink});
        const QString first_line = text.section(u'\n', 0, 0);
        static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
        auto matches = percent.globalMatch(first_line);
        while (matches.hasNext()) percents.append(matches.next().captured(1).toInt());
        return percents;
    }

private:
    static bool fail(QString* error, const QString& reason) {
        if (error) *error = reason;
        return false;
    }

    QTemporaryDir folder_;
    QString socket_;
    QProcess daemon_;
};

}  // namespace nuvero::testing
