#pragma once
// Pressing a button: its stored actions run one after the other on a thread of their own, and one result
// record for the whole button reaches the caller's callback.

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace nuvero::actions {

// Receives the button result on the execution thread; a caller that must act on another thread hands
// the result over itself. Whatever it throws is logged and ignored.
using ButtonResultCallback = std::function<void(const shell::OrderedJson& button_result)>;

// Starts one detached thread that runs the button with the environment installed now, and returns at
// once. Presses are not queued: two presses run side by side. `source` is "studio" or "android";
// `confirmed_system_action` says the user already confirmed the press's sign-out or shutdown.
void execute_button(qint64 button_id, ButtonResultCallback callback = {},
                    const QString& source = QStringLiteral("studio"), bool confirmed_system_action = false);

// The body of one press, run on the calling thread: reads the button, keeps its valid actions, counts the
// attempt, runs every action in order whatever the earlier ones gave, and returns the button result.
// Never throws: a store that cannot be read or any other breakdown gives
// failed("Falha ao executar botao", error) with button_id, logged in one line.
shell::OrderedJson run_button(qint64 button_id, const QString& source, bool confirmed_system_action,
                              const ActionEnvironment& environment) noexcept;

}  // namespace nuvero::actions
