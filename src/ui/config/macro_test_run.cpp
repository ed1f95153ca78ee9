#include "ui/config/macro_test_run.h"

#include "actions/dispatch.h"
#include "actions/environment.h"
#include "actions/result.h"
#include "shell/logging.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <thread>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

MacroTestOutcome run_actions(const QList<model::Action>& actions) noexcept {
    MacroTestOutcome outcome;
    try {
        const std::shared_ptr<const actions::ActionEnvironment> environment =
            actions::current_action_environment();
        const actions::PressContext press{u"studio"_s, false};
        for (const model::Action& action : actions) {
            const shell::OrderedJson result = actions::execute_action(action, press, *environment);
            if (outcome.ok && !actions::is_success(result)) {
                outcome.ok = false;
                outcome.error = result.value(u"message"_s).to_string();
                const QString error = result.value(u"error"_s).to_string();
                if (!error.isEmpty()) outcome.error += u": "_s + error;
            }
        }
    } catch (const std::exception& error) {
        outcome = {false, QString::fromUtf8(error.what())};
    } catch (...) {
        outcome = {false, u"unknown"_s};
    }
    return outcome;
}

}  // namespace

void start_macro_test_run(const QList<model::Action>& actions, QObject* receiver,
                          std::function<void(const MacroTestOutcome&)> on_done) {
    // The guard is only moved on the run's thread and only read on the GUI thread, where the receiver lives.
    std::thread([actions, guard = QPointer<QObject>(receiver),
                 on_done = std::move(on_done)]() mutable noexcept {
        const MacroTestOutcome outcome = run_actions(actions);
        if (!outcome.ok) shell::print_line(u"[MACRO_TEST] FAILED="_s + outcome.error);
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) return;
        QMetaObject::invokeMethod(
            application,
            [guard = std::move(guard), on_done = std::move(on_done), outcome] {
                if (!guard) return;
                try {
                    on_done(outcome);
                } catch (...) {
                    shell::print_line(u"[MACRO_TEST] CALLBACK_ERROR"_s);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace nuvero::ui
