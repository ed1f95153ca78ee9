#include "platform/fake/fake_session_control.h"

#include <QMutexLocker>

#include <stdexcept>

namespace nuvero::platform {

SessionOutcome FakeSessionControl::lock_session() {
    return record(Request::Lock);
}

SessionOutcome FakeSessionControl::sign_out() {
    return record(Request::SignOut);
}

SessionOutcome FakeSessionControl::shut_down() {
    return record(Request::ShutDown);
}

void FakeSessionControl::script(Behaviour behaviour, const QString& reason) {
    QMutexLocker lock(&mutex_);
    script_.emplace_back(behaviour, reason);
}

QList<FakeSessionControl::Request> FakeSessionControl::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

SessionOutcome FakeSessionControl::record(Request request) {
    Behaviour behaviour = Behaviour::Succeed;
    QString reason;
    {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
        if (!script_.empty()) {
            behaviour = script_.front().first;
            reason = script_.front().second;
            script_.pop_front();
        }
    }
    switch (behaviour) {
        case Behaviour::Succeed:
            return SessionOutcome::success();
        case Behaviour::Fail:
            return SessionOutcome::failure(reason);
        case Behaviour::Throw:
            throw std::runtime_error(reason.toStdString());
    }
    return SessionOutcome::success();
}

}  // namespace nuvero::platform
