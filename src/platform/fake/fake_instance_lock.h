#pragma once
// Instance lock for tests: answers with scripted outcomes and records what was asked of it.

#include "platform/instance_lock.h"

#include <deque>

namespace nuvero::platform {

class FakeInstanceLock final : public InstanceLock {
public:
    // Answers for the coming attempts, used up one per attempt in order; when none is left, an attempt
    // acquires. An attempt while held always acquires.
    void script(InstanceLockOutcome outcome);

    InstanceLockOutcome try_acquire() override;
    void release() noexcept override;
    bool is_held() const noexcept override { return held_; }

    int attempts() const { return attempts_; }
    int releases() const { return releases_; }

private:
    std::deque<InstanceLockOutcome> scripted_;
    bool held_ = false;
    int attempts_ = 0;
    int releases_ = 0;
};

}  // namespace nuvero::platform
