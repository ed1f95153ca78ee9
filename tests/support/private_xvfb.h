#pragma once
// A private X server for one test program: Xvfb on a display number it picks itself, accepting clients
// once start() returns, stopped with the object. Usable before any application object exists.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <sys/prctl.h>
#include <csignal>

namespace nuvero::testing {

class PrivateXvfb {
public:
    PrivateXvfb() = default;
    ~PrivateXvfb() { stop(); }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // False, with error() saying why, when Xvfb is missing or did not come up.
    bool start(const QString& screen = QStringLiteral("1280x800x24")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return fail(QStringLiteral("Xvfb is not installed"));
        // -displayfd 1: Xvfb picks a free display and prints its number once it accepts clients.
        server_.setStandardErrorFile(QProcess::nullDevice());
        // The server goes with the test, even when the test is killed (a timeout).
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server_.start(xvfb,
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) return fail(QStringLiteral("Xvfb did not start"));
        while (!server_.canReadLine()) {
            if (!server_.waitForReadyRead(15000)) return fail(QStringLiteral("Xvfb gave no display number"));
        }
        const QByteArray number = server_.readLine().trimmed();
        if (number.isEmpty()) return fail(QStringLiteral("Xvfb gave no display number"));
        display_ = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }

    void stop() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(10000)) {
            server_.kill();
            server_.waitForFinished(10000);
        }
    }

    // ":N" once started.
    const QString& display() const { return display_; }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& why) {
        error_ = why;
        stop();
        return false;
    }

    QProcess server_;
    QString display_;
    QString error_;
};

}  // namespace nuvero::testing
