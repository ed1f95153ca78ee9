#pragma once
// A scripted OBS for the dialog tests: fixed scenes, inputs and scene items, or a failure at connect.
// Clients are used on the dialogs' worker threads, so everything they touch is locked.

#include "obs/obs_client.h"
#include "obs/obs_errors.h"

#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace nuvero::ui::testing {

class ScriptedObs : public std::enable_shared_from_this<ScriptedObs> {
public:
    QStringList scenes;
    QStringList inputs;
    QMap<QString, QStringList> sources;
    // Thrown at connect when set.
    std::optional<obs::ObsErrorKind> failure;

    obs::ObsClientFactory factory() {
        // Clients keep the script alive: a worker may finish after the test moved on.
        return [self = shared_from_this()](
                   const obs::ObsClientOptions& options) -> std::unique_ptr<obs::ObsClient> {
            {
                QMutexLocker lock(&self->mutex_);
                self->seen_options_.append(options);
            }
            return std::make_unique<Client>(self);
        };
    }

    QList<obs::ObsClientOptions> seen_options() const {
        QMutexLocker lock(&mutex_);
        return seen_options_;
    }

private:
    class Client final : public obs::ObsClient {
    public:
        explicit Client(std::shared_ptr<ScriptedObs> owner) : owner_(std::move(owner)) {}
        void connect() override {
            QMutexLocker lock(&owner_->mutex_);
            if (!owner_->failure) return;
            switch (*owner_->failure) {
                case obs::ObsErrorKind::NotFound:
                    throw obs::ObsNotFoundError(QStringLiteral("OBS nao encontrado"));
                case obs::ObsErrorKind::Authentication:
                    throw obs::ObsAuthenticationError(QStringLiteral("Falha na autenticacao OBS"));
                case obs::ObsErrorKind::IncompatibleProtocol:
                    throw obs::ObsIncompatibleProtocolError(QStringLiteral("OBS websocket incompativel"));
                default:
                    throw obs::ObsRequestError(QStringLiteral("Falha no OBS"), 500);
            }
        }
        void close() noexcept override {}
        QJsonObject call(const QString& type, const QJsonObject& data) override {
            QMutexLocker lock(&owner_->mutex_);
            QJsonArray list;
            if (type == QStringLiteral("GetSceneList")) {
                for (const QString& scene : owner_->scenes)
                    list.append(QJsonObject{{QStringLiteral("sceneName"), scene}});
                return {{QStringLiteral("scenes"), list}};
            }
            if (type == QStringLiteral("GetInputList")) {
                for (const QString& input : owner_->inputs)
                    list.append(QJsonObject{{QStringLiteral("inputName"), input}});
                return {{QStringLiteral("inputs"), list}};
            }
            if (type == QStringLiteral("GetSceneItemList")) {
                int id = 1;
                for (const QString& source :
                     owner_->sources.value(data.value(QStringLiteral("sceneName")).toString()))
                    list.append(QJsonObject{{QStringLiteral("sourceName"), source},
                                            {QStringLiteral("sceneItemId"), id++}});
                return {{QStringLiteral("sceneItems"), list}};
            }
            return {};
        }

    private:
        std::shared_ptr<ScriptedObs> owner_;
    };

    mutable QMutex mutex_;
    QList<obs::ObsClientOptions> seen_options_;
};

}  // namespace nuvero::ui::testing
