#pragma once

#include <functional>

namespace nuvero::shell {

// Makes SIGINT and SIGTERM run `handler` on the application's thread, from its event loop (a desktop
// session ends programs that way), so the shutdown steps still run. Without a handler the event loop
// just ends (QCoreApplication::exit). Call once the application object exists; a later call replaces the
// handler, so an early call keeps a signal that arrives during start-up for the event loop.
void on_termination_signals(std::function<void()> handler = {});

}  // namespace nuvero::shell
