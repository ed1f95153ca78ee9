#pragma once
// The keyboard_shortcut action kind: presses one key group (a chord such as Ctrl + Shift + S), holds it
// and releases it, through the keyboard seam. A key macro is a run of these actions and wait actions in
// a button's action list, so it plays as the executor runs the list.

#include "actions/environment.h"
#include "platform/keyboard_injector.h"
#include "shell/ordered_json.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace nuvero::actions {

// How long a key group is held down before it is released.
inline constexpr std::chrono::milliseconds KEY_PRESS_DURATION{40};

// The keyboard seam's name of a canonical key name: "Ctrl" -> "ctrl", "Page Up" -> "pageup",
// "Caps Lock" -> "capslock"; any other name lower-cased ("A" -> "a", "F5" -> "f5", "Ç" -> "ç").
QString facility_key_name(const QString& canonical_key);

// Presses the canonical keys in order, holds them for `press_duration` through `sleep` (the real clock
// when empty), then releases the keys that went down in reverse order; the release happens in every case,
// also after a failed press or hold. Nothing when all went well, else the first failure's text.
// Never throws.
std::optional<QString> execute_key_group(const QStringList& keys, platform::KeyboardInjector& keyboard,
                                         const Sleeper& sleep = {},
                                         std::chrono::milliseconds press_duration = KEY_PRESS_DURATION);

// "Atalho vazio" (invalid) for a value that is not a key group, "Erro ao executar atalho" (failed, with
// the error) when the keys could not be pressed or no keyboard can be simulated, else "Atalho executado".
// Never throws.
shell::OrderedJson execute_keyboard_shortcut(const QString& value, const ActionEnvironment& environment);
// The same with the environment installed now (the macro editor's test command).
shell::OrderedJson execute_keyboard_shortcut(const QString& value);

}  // namespace nuvero::actions
