#pragma once
// Which system actions need their user's confirmation before a press runs them.

#include "model/records.h"

#include <QList>
#include <QString>

namespace nuvero::actions {

// True for "logoff" and "shutdown" (surrounding white space ignored); locking needs none.
bool requires_confirmation(const QString& system_action_value);

// True when any valid action of the button is a system action that requires confirmation. The
// confirmation of a press covers every action of the button, so asking only about the first one
// would let a sign-out or shutdown further down the list run unasked.
bool button_requires_confirmation(const QList<model::Action>& actions) noexcept;

}  // namespace nuvero::actions
