#pragma once
// The Studio's side of the desktop's keyboard permission (Wayland sessions): the desktop's restore token
// lives in the store's settings, the window is told when the desktop is about to ask, and the keyboard's
// session lines go to the log.

#include "platform/keyboard_permission.h"

#include <functional>

namespace nuvero::app {

// `show_notice` runs on the GUI thread (posted to the application object) each time the desktop will ask.
platform::KeyboardPermissionHooks keyboard_permission_hooks(std::function<void()> show_notice);

}  // namespace nuvero::app
