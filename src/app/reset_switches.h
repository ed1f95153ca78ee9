#pragma once
// Developer switches read once at start-up that forget some local preferences of the Studio.

namespace nuvero::app {

// REMOTE_CONTROL_RESET_SETTINGS forgets the theme, the welcome flag and the window placement keys;
// otherwise REMOTE_CONTROL_RESET_WELCOME forgets only the welcome flags. Each prints its own line.
void apply_reset_switches();

}  // namespace nuvero::app
