/*
 * Runs one conversation over a WebSocket, driven by the socket's signals. start() settles the
 * token and opens the connection, on_connected() sends the pair or auth message, and on_message()
 * hands each reply on by its "type". The first sync is the turning point: pair, auth and list
 * print it and end, press sends its button and waits for the result, and watch keeps printing.
 * Whatever ends the session goes through finish(), which emits the exit code once.
 */
#include "phone_session.h"

#include "sync_printer.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace nuvero::phone {

namespace {

// Scripts see these as the process exit code, as listed in usage_text(). The remaining one, 2 for
// usage, is passed as a plain number in start().
constexpr int EXIT_DONE = 0;
constexpr int EXIT_REFUSED = 1;
constexpr int EXIT_CONNECTION = 3;

// Flushed line by line, so that output into a pipe shows up while a long watch is still running.
void out(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void err(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stderr);
    std::fflush(stderr);
}

}  // namespace

// A token in the command wins and the file is then not opened. The trim drops the newline
// save_token() writes, and a first line of spaces alone counts as empty.
QString token_for(const PhoneCommand& command, QString& error) {
    if (!command.token.isEmpty()) return command.token;
    if (command.token_file.isEmpty()) {
        error = QStringLiteral("no token: give one, or --token-file with the file pairing wrote");
        return {};
    }
    QFile file(command.token_file);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the token file ") + command.token_file;
        return {};
    }
    const QString token = QString::fromUtf8(file.readLine()).trimmed();
    if (token.isEmpty()) error = QStringLiteral("the token file is empty");
    return token;
}

PhoneSession::PhoneSession(PhoneCommand command, QObject* parent)
    : QObject(parent), command_(std::move(command)) {
    connect(&socket_, &QWebSocket::connected, this, &PhoneSession::on_connected);
    connect(&socket_, &QWebSocket::textMessageReceived, this, &PhoneSession::on_message);
    connect(&socket_, &QWebSocket::disconnected, this, &PhoneSession::on_disconnected);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this]() {
        err(QStringLiteral("timed out"));
        finish(EXIT_CONNECTION);
    });
}

// Can emit finished before it returns, when there is no token, so the receiver must be connected
// before the call.
void PhoneSession::start() {
    if (command_.action != Action::Pair) {
        QString error;
        command_.token = token_for(command_, error);
        if (command_.token.isEmpty()) {
            err(error);
            finish(2);
            return;
        }
    }
    // Started before the socket opens, so the limit covers connecting as well as the whole
    // exchange. Watch has no limit.
    if (command_.action != Action::Watch) deadline_.start(command_.timeout_seconds * 1000);
    socket_.open(QUrl(QStringLiteral("ws://%1:%2").arg(command_.host).arg(command_.port)));
}

void PhoneSession::on_connected() {
    if (command_.action == Action::Pair) {
        send({{QStringLiteral("type"), QStringLiteral("pair")},
              {QStringLiteral("pair_code"), command_.pair_code},
              {QStringLiteral("device_name"), command_.device_name}});
    } else {
        send({{QStringLiteral("type"), QStringLiteral("auth")},
              {QStringLiteral("auth_token"), command_.token}});
    }
}

void PhoneSession::send(const QJsonObject& message) {
    socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// Text that is not a JSON object has an empty type and lands in the last branch, which stays quiet
// under --json because the raw text is already out.
void PhoneSession::on_message(const QString& text) {
    if (command_.print_json) out(text);
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("connected")) {
        on_connected_message(message);
    } else if (type == QStringLiteral("sync")) {
        on_sync(message);
    } else if (type == QStringLiteral("executed")) {
        out(QStringLiteral("accepted: button %1")
                .arg(message.value(QStringLiteral("button_id")).toInteger()));
    } else if (type == QStringLiteral("execution_result")) {
        const QString status = message.value(QStringLiteral("status")).toString();
        out(QStringLiteral("result: %1 (button %2): %3")
                .arg(status)
                .arg(message.value(QStringLiteral("button_id")).toInteger())
                .arg(message.value(QStringLiteral("message")).toString()));
        // Under watch, results of buttons pressed elsewhere are printed too and must not end the
        // session.
        if (command_.action == Action::Press)
            finish(status == QStringLiteral("success") ? EXIT_DONE : EXIT_REFUSED);
    } else if (type == QStringLiteral("error")) {
        err(QStringLiteral("error %1: %2")
                .arg(message.value(QStringLiteral("code")).toString(),
                     message.value(QStringLiteral("message")).toString()));
        if (command_.action != Action::Watch) finish(EXIT_REFUSED);
    } else if (!command_.print_json) {
        out(QStringLiteral("message: ") + text);
    }
}

// Pairing does not end here: the session stays open until the sync arrives, and on_sync() finishes
// it.
void PhoneSession::on_connected_message(const QJsonObject& message) {
    const QString token = message.value(QStringLiteral("auth_token")).toString();
    out(message.value(QStringLiteral("message")).toString());
    if (command_.action != Action::Pair) return;
    if (!command_.token_file.isEmpty()) {
        if (!save_token(token)) {
            err(QStringLiteral("cannot write the token file ") + command_.token_file);
            finish(EXIT_REFUSED);
            return;
        }
        out(QStringLiteral("token saved to ") + command_.token_file);
    }
    out(QStringLiteral("token: ") + token);
}

// QSaveFile writes to a temporary file and puts it in place in commit(), so a failed write returns
// false and leaves an earlier token file intact. The permissions are set before the token is
// written.
bool PhoneSession::save_token(const QString& token) {
    QSaveFile file(command_.token_file);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The token lets anyone press the Studio's buttons: only its owner may read it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(token.toUtf8() + '\n');
    return file.commit();
}

void PhoneSession::on_sync(const QJsonObject& sync) {
    const bool first = !synced_;
    synced_ = true;
    switch (command_.action) {
        case Action::Pair:
        case Action::Auth:
            for (const QString& line : describe_sync(sync, false)) out(line);
            finish(EXIT_DONE);
            break;
        case Action::List:
            for (const QString& line : describe_sync(sync, true)) out(line);
            finish(EXIT_DONE);
            break;
        case Action::Press:
            // Later syncs may arrive while the result is pending, and they must not press the
            // button a second time.
            if (first && !press_sent_) {
                press_sent_ = true;
                send({{QStringLiteral("type"), QStringLiteral("execute_button")},
                      {QStringLiteral("button_id"), command_.button_id}});
            }
            break;
        case Action::Watch:
            out(QStringLiteral("sync:"));
            for (const QString& line : describe_sync(sync, true)) out(line);
            break;
    }
}

void PhoneSession::on_disconnected() {
    // Without this a close after the end would print an error for a session that had already
    // reported its outcome.
    if (done_) return;
    err(QStringLiteral("connection closed: %1 %2")
            .arg(int(socket_.closeCode()))
            .arg(socket_.closeReason().isEmpty() ? socket_.errorString() : socket_.closeReason()));
    finish(EXIT_CONNECTION);
}

// The first caller decides the exit code; later calls do nothing.
void PhoneSession::finish(int exit_code) {
    if (done_) return;
    done_ = true;
    deadline_.stop();
    // Cut off before close(), so that closing the socket here does not come back through
    // on_disconnected().
    socket_.disconnect(this);
    socket_.close();
    Q_EMIT finished(exit_code);
}

}  // namespace nuvero::phone
