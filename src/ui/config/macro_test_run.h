#pragma once
// The editor's try-out of a macro. The keys go to whatever window has the keyboard focus, so they must
// not be pressed from the GUI thread: a delay would freeze the editor, and the editor could not take the
// keys it receives meanwhile. The actions run one after the other on a thread of their own, through the
// installed action environment (the keyboard seam and its clock), as a press from the phone would.

#include "model/records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace nuvero::ui {

struct MacroTestOutcome {
    bool ok = true;
    QString error;  // the first failed action's message and error; empty when every action worked
};

// Starts the run and returns at once. `on_done` runs on `receiver`'s thread when the run has ended, and
// not at all when `receiver` is gone by then.
void start_macro_test_run(const QList<model::Action>& actions, QObject* receiver,
                          std::function<void(const MacroTestOutcome&)> on_done);

}  // namespace nuvero::ui
