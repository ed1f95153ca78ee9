#pragma once
// A dbus-daemon of the test's own, with a configuration of its own: no service files, so nothing on it is
// ever started on demand, and nothing reaches the machine's real buses.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace nuvero::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    static bool daemon_installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }

    // Starts the daemon and reads its address; false (with the reason in `error`) when it did not start.
    bool start(QString& error) {
        if (!folder_.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        const QString config = folder_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
            return false;
        }
        file.write(
            "<busconfig>\n<type>session</type>\n<listen>unix:dir=" + QFile::encodeName(folder_.path()) +
            "</listen>\n<auth>EXTERNAL</auth>\n<policy context=\"default\">\n"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/>\n<allow eavesdrop=\"true\"/>\n"
            "<allow own=\"*\"/>\n</policy>\n</busconfig>\n");
        file.close();
        daemon_.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                       QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
        if (!daemon_.waitForStarted(10000)) {
            error = daemon_.errorString();
            return false;
        }
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        if (!address_.startsWith(QStringLiteral("unix:"))) {
            error = QStringLiteral("dbus-daemon gave no address: ") + address_;
            return false;
        }
        return true;
    }

    QString address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

}  // namespace nuvero::testing
