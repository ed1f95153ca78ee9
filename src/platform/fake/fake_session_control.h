#pragma once
// SessionControl for tests: records every request and answers with scripted outcomes; nothing is locked,
// signed out or shut down. Thread-safe.

#include "platform/session_control.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <deque>

namespace nuvero::platform {

class FakeSessionControl final : public SessionControl {
public:
    enum class Request { Lock, SignOut, ShutDown };
    enum class Behaviour { Succeed, Fail, Throw };

    SessionOutcome lock_session() override;
    SessionOutcome sign_out() override;
    SessionOutcome shut_down() override;

    // Answers for the coming requests, used up one per request in order; when none is left, every request
    // succeeds. `reason` is the failure's text or the exception's message.
    void script(Behaviour behaviour, const QString& reason = {});

    QList<Request> requests() const;

private:
    SessionOutcome record(Request request);

    mutable QMutex mutex_;
    QList<Request> requests_;
    std::deque<std::pair<Behaviour, QString>> script_;
};

}  // namespace nuvero::platform
