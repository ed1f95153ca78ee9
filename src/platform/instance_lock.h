#pragma once
// Seam for "one Studio per user": a lock only one process can hold at a time, which the system gives back
// when its holder ends (a crash included), so a dead Studio never blocks the next start.

#include <QString>

namespace nuvero::platform {

struct InstanceLockOutcome {
    enum class State { Acquired, HeldElsewhere, Failed };
    State state = State::Failed;
    // Why the lock could not be set up; empty unless Failed.
    QString error;

    static InstanceLockOutcome acquired() { return {State::Acquired, {}}; }
    static InstanceLockOutcome held_elsewhere() { return {State::HeldElsewhere, {}}; }
    static InstanceLockOutcome failed(const QString& reason) { return {State::Failed, reason}; }
};

class InstanceLock {
public:
    virtual ~InstanceLock() = default;

    // Acquired also when this object already holds the lock. Never throws.
    virtual InstanceLockOutcome try_acquire() = 0;
    // Gives the lock back; nothing happens when it is not held.
    virtual void release() noexcept = 0;
    virtual bool is_held() const noexcept = 0;
};

}  // namespace nuvero::platform
