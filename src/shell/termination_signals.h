#pragma once

namespace nuvero::shell {

// Makes SIGINT and SIGTERM end the Qt event loop normally (a desktop session ends programs that way), so
// the shutdown steps still run. Call once, after the application object exists.
void quit_event_loop_on_termination_signals();

}  // namespace nuvero::shell
