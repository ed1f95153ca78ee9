/*
 * Counts the attempts and plays back queued outcomes, setting the held state from each answer it
 * gives.
 */
#include "platform/fake/fake_instance_lock.h"

namespace nuvero::platform {

void FakeInstanceLock::script(InstanceLockOutcome outcome) {
    scripted_.push_back(std::move(outcome));
}

InstanceLockOutcome FakeInstanceLock::try_acquire() {
    ++attempts_;
    // Returns before the queue is touched, so scripted outcomes wait for an attempt made after
    // release().
    if (held_) return InstanceLockOutcome::acquired();
    InstanceLockOutcome outcome = InstanceLockOutcome::acquired();
    if (!scripted_.empty()) {
        outcome = scripted_.front();
        scripted_.pop_front();
    }
    held_ = outcome.state == InstanceLockOutcome::State::Acquired;
    return outcome;
}

void FakeInstanceLock::release() noexcept {
    if (!held_) return;
    held_ = false;
    ++releases_;
}

}  // namespace nuvero::platform
