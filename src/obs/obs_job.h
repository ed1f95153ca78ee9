#pragma once
// Runs a short OBS job (connect, a few requests, close) on a thread of its own and hands the outcome
// back on the thread of `context`, so a window never waits for OBS. When `context` is gone by then the
// outcome is dropped.

#include "obs/obs_client.h"
#include "obs/obs_errors.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <thread>

namespace nuvero::obs {

struct ObsFailure {
    ObsErrorKind kind = ObsErrorKind::Other;
    QString message;
};

template <typename T>
struct ObsOutcome {
    std::optional<T> value;
    ObsFailure failure;
    bool ok() const { return value.has_value(); }
};

template <typename T>
ObsOutcome<T> run_obs_job_here(const ObsClientFactory& factory, const ObsClientOptions& options,
                               const std::function<T(ObsClient&)>& job) noexcept {
    ObsOutcome<T> outcome;
    try {
        std::unique_ptr<ObsClient> client = obs_client_factory_or_default(factory)(options);
        ObsSession session(*client);
        outcome.value = job(*client);
    } catch (const ObsError& error) {
        outcome.failure = {obs_error_kind(error), error.message()};
    } catch (const std::exception& error) {
        outcome.failure = {ObsErrorKind::Other, QString::fromUtf8(error.what())};
    } catch (...) {
        outcome.failure = {ObsErrorKind::Other, QString()};
    }
    return outcome;
}

template <typename T>
void run_obs_job(QObject* context, ObsClientFactory factory, ObsClientOptions options,
                 std::function<T(ObsClient&)> job, std::function<void(ObsOutcome<T>)> done) {
    QPointer<QObject> receiver(context);
    std::thread([receiver, factory = std::move(factory), options = std::move(options), job = std::move(job),
                 done = std::move(done)]() mutable {
        ObsOutcome<T> outcome = run_obs_job_here<T>(factory, options, job);
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [done = std::move(done), outcome = std::move(outcome)]() mutable {
                try {
                    done(std::move(outcome));
                } catch (...) {
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace nuvero::obs
