// The sealing key kept in the desktop's Secret Service through qtkeychain.

#include "platform/linux/sealed_secret_protector.h"

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QtGlobal>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <future>
#include <thread>

namespace nuvero::platform {

namespace {

const QString SERVICE = QStringLiteral("Nuvero Studio");
const QString KEY_NAME = QStringLiteral("secret-sealing-key");
constexpr auto ANSWER_TIMEOUT = std::chrono::seconds(3);

// Runs on a thread of its own: qtkeychain reports through the event loop of the thread that started it.
std::optional<QByteArray> read_or_create_key() {
    std::optional<QByteArray> key;
    QEventLoop loop;
    QKeychain::ReadPasswordJob reader(SERVICE);
    reader.setAutoDelete(false);
    reader.setKey(KEY_NAME);
    QObject::connect(&reader, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    reader.start();
    loop.exec();
    if (reader.error() == QKeychain::NoError) return reader.binaryData();
    if (reader.error() != QKeychain::EntryNotFound) return std::nullopt;

    QByteArray fresh(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(fresh.data()),
                                         reinterpret_cast<quint32*>(fresh.data()) + 8);
    QKeychain::WritePasswordJob writer(SERVICE);
    writer.setAutoDelete(false);
    writer.setKey(KEY_NAME);
    writer.setBinaryData(fresh);
    QObject::connect(&writer, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    writer.start();
    loop.exec();
    if (writer.error() == QKeychain::NoError) key = fresh;
    return key;
}

QMutex cache_mutex;
std::optional<QByteArray> cached_key;

}  // namespace

SecretKeyStore secret_service_store() {
    return {'s', []() -> std::optional<QByteArray> {
                // Without a session bus there is no Secret Service to ask, and asking would only wait.
                if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
                QMutexLocker lock(&cache_mutex);
                if (cached_key) return cached_key;
                auto answer = std::make_shared<std::promise<std::optional<QByteArray>>>();
                std::future<std::optional<QByteArray>> future = answer->get_future();
                std::thread([answer] {
                    try {
                        answer->set_value(read_or_create_key());
                    } catch (...) {
                        answer->set_value(std::nullopt);
                    }
                }).detach();
                // A service that does not answer (a locked keyring waiting for a prompt) is treated as
                // absent.
                if (future.wait_for(ANSWER_TIMEOUT) != std::future_status::ready) return std::nullopt;
                cached_key = future.get();
                return cached_key;
            }};
}

}  // namespace nuvero::platform
