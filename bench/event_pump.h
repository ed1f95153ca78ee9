#pragma once
// Waiting on the bench's phone thread. The wait runs that thread's own event dispatcher and wakes as soon
// as a socket event arrives, so the phones keep working while the bench waits and no polling sleep adds
// to a measured latency.

#include <chrono>
#include <functional>

namespace nuvero::bench {

// True once `done` holds; false when `timeout` passed first.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Lets the thread's events run for the given time.
void keep_running_for(std::chrono::milliseconds duration);

}  // namespace nuvero::bench
