#pragma once
// Shared helpers of the phone-link tests: a fresh data home per test, store arrangement through the real
// store, a stand-in for the model's image interface, and a scripted WebSocket phone.

#include "model/button_images.h"
#include "model/records.h"
#include "shell/paths.h"
#include "store/button_rows.h"
#include "store/buttons.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/panels.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <memory>

namespace nuvero::link::testing {

// Points the data home at a new temporary folder with a fresh store; the folder goes away with the object.
class FreshDataHome {
public:
    FreshDataHome() { renew(); }
    QString path() const { return dir_->path(); }
    void renew() {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv(shell::DATA_HOME_ENV_VAR, dir_->path().toUtf8());
        shell::prepare_directories();
        store::init_database();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Replaces a slot's name, icon and stored actions.
inline void configure_button(qint64 button_id, const std::optional<QString>& name,
                             const std::optional<QString>& icon, const QList<model::Action>& actions) {
    store::Connection connection = store::connect();
    connection.exec("BEGIN");
    store::write_button_actions(connection, button_id, name, icon, actions);
    connection.exec("COMMIT");
}

inline model::Action action(const QString& type, const QString& value) {
    return model::Action{type, value, 0, 0};
}

// Makes no pictures and knows no programs: a sync keeps every stored icon as it is.
class NoImages final : public model::ButtonImages {
public:
    std::optional<QString> official_image_for_action(const model::Action&, qint64, bool) const override {
        return {};
    }
    std::optional<QString> extract_program_image(const model::ProgramTarget&, qint64) const override {
        return {};
    }
    bool is_automatic_button_image(const QString&, qint64) const override { return false; }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override { return {}; }
    model::ProgramTarget program_target_for_path(const QString&) const override { return {}; }
};

// A phone: a WebSocket client that keeps every message it receives.
class TestPhone {
public:
    TestPhone() : received_(&socket_, &QWebSocket::textMessageReceived) {}

    bool open(quint16 port) {
        QSignalSpy connected(&socket_, &QWebSocket::connected);
        socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/any/path").arg(port)));
        return connected.wait(5000) || !connected.isEmpty();
    }
    void send(const QByteArray& text) { socket_.sendTextMessage(QString::fromUtf8(text)); }
    void send_binary(const QByteArray& bytes) { socket_.sendBinaryMessage(bytes); }

    // The index-th message received, waiting for it when it has not come yet; an empty object on timeout.
    QJsonObject message(int index, int timeout_ms = 5000) {
        if (!QTest::qWaitFor([&]() { return received_.size() > index; }, timeout_ms)) return {};
        return QJsonDocument::fromJson(raw(index)).object();
    }
    QByteArray raw(int index) const { return received_.at(index).at(0).toString().toUtf8(); }
    int message_count() const { return int(received_.size()); }
    QStringList types() const {
        QStringList types;
        for (int index = 0; index < received_.size(); ++index) {
            types << QJsonDocument::fromJson(raw(index)).object().value(QStringLiteral("type")).toString();
        }
        return types;
    }
    bool wait_closed(int timeout_ms = 5000) {
        return QTest::qWaitFor([this]() { return socket_.state() == QAbstractSocket::UnconnectedState; },
                               timeout_ms);
    }
    bool is_open() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    QWebSocket& socket() { return socket_; }

    // Pairs (or authenticates) and waits for "connected" and the first sync; the token it received.
    QString pair(quint16 port, const QString& code, const QString& device_name = QStringLiteral("Pixel")) {
        if (!open(port)) return {};
        QJsonObject request{{QStringLiteral("type"), QStringLiteral("pair")},
                            {QStringLiteral("pair_code"), code},
                            {QStringLiteral("device_name"), device_name}};
        send(QJsonDocument(request).toJson(QJsonDocument::Compact));
        const QJsonObject connected = message(0);
        message(1);
        return connected.value(QStringLiteral("auth_token")).toString();
    }
    bool authenticate(quint16 port, const QString& token) {
        if (!open(port)) return false;
        send(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("auth")},
                                       {QStringLiteral("auth_token"), token}})
                 .toJson(QJsonDocument::Compact));
        return message(0).value(QStringLiteral("type")).toString() == QStringLiteral("connected") &&
               message(1).value(QStringLiteral("type")).toString() == QStringLiteral("sync");
    }

private:
    QWebSocket socket_;
    QSignalSpy received_;
};

}  // namespace nuvero::link::testing
