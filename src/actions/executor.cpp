/*
 * Carries a button press from its stored actions to the caller's callback. execute_button takes
 * the environment and starts a thread, where run_button has run_actions read, filter and run the
 * actions, and deliver hands over the combined record. A throwing usage hook or callback costs
 * only a log line, while a breakdown of the press itself becomes an error record. No lock here
 * orders presses, so two can use the same environment at once.
 */
#include "actions/executor.h"

#include "actions/dispatch.h"
#include "actions/result.h"
#include "model/action_validity.h"
#include "shell/logging.h"
#include "store/panel_contents.h"

#include <exception>
#include <memory>
#include <thread>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

QString unknown_error() {
    return u"erro desconhecido"_s;
}

// Counting usage never delays nor fails a press beyond the hook's own time.
void record_usage_attempt(const ActionEnvironment& environment, const QList<model::Action>& valid_actions) {
    if (!environment.record_usage_attempt) return;
    try {
        environment.record_usage_attempt(valid_actions);
    } catch (const std::exception& error) {
        shell::print_line(u"[USAGE_ANALYTICS] RECORD_IGNORED error="_s + QString::fromUtf8(error.what()));
    } catch (...) {
        shell::print_line(u"[USAGE_ANALYTICS] RECORD_IGNORED error="_s + unknown_error());
    }
}

shell::OrderedJson run_actions(qint64 button_id, const PressContext& press,
                               const ActionEnvironment& environment) {
    // Stays empty when no contents are found or the button is not configured, so both cases share
    // the return below.
    QList<model::Action> stored;
    if (std::optional<store::ButtonContents> contents = store::get_button_contents(button_id)) {
        // A slot without a name or without a valid action looks empty and runs nothing.
        if (model::is_button_configured(contents->button, contents->actions))
            stored = std::move(contents->actions);
    }
    // Returning before the usage hook means that a press with nothing to run is not counted.
    if (stored.isEmpty()) {
        shell::print_line(u"Nenhuma ação encontrada."_s);
        return nothing_to_run_result(button_id);
    }

    // A configured button may still hold invalid actions: with three stored and one invalid, the
    // hook and the result see two.
    const QList<model::Action> valid_actions = model::get_valid_actions(stored);
    record_usage_attempt(environment, valid_actions);

    QList<shell::OrderedJson> entries;
    entries.reserve(valid_actions.size());
    for (const model::Action& action : valid_actions) {
        entries.append(action_result_entry(action, execute_action(action, press, environment)));
    }
    return button_result(button_id, entries);
}

// Called from the catch blocks of noexcept functions, where another exception would end the
// process. If logging or building the record throws, the answer is an empty record instead.
shell::OrderedJson execution_broke(qint64 button_id, const QString& error) noexcept {
    try {
        shell::print_error_line(u"Erro ao executar botao %1: %2"_s.arg(button_id).arg(error));
        return execution_error_result(button_id, error);
    } catch (...) {
        return {};
    }
}

void deliver(const ButtonResultCallback& callback, const shell::OrderedJson& result) noexcept {
    if (!callback) return;
    try {
        callback(result);
    } catch (const std::exception& error) {
        // Logging can throw too, and an exception leaving this noexcept function would terminate
        // the process.
        try {
            shell::print_error_line(u"Erro no callback de execucao: "_s + QString::fromUtf8(error.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            shell::print_error_line(u"Erro no callback de execucao: "_s + unknown_error());
        } catch (...) {
        }
    }
}

}  // namespace

shell::OrderedJson run_button(qint64 button_id, const QString& source, bool confirmed_system_action,
                              const ActionEnvironment& environment) noexcept {
    try {
        return run_actions(button_id, PressContext{source, confirmed_system_action}, environment);
    } catch (const std::exception& error) {
        return execution_broke(button_id, QString::fromUtf8(error.what()));
    } catch (...) {
        return execution_broke(button_id, unknown_error());
    }
}

void execute_button(qint64 button_id, ButtonResultCallback callback, const QString& source,
                    bool confirmed_system_action) {
    try {
        // The snapshot keeps the seams alive for as long as this press runs.
        std::shared_ptr<const ActionEnvironment> environment = current_action_environment();
        // Captures copies because the thread can outlive this call, and source is only a reference
        // to the caller's text. Copying the callback also leaves the parameter usable in the catch
        // blocks if the thread cannot start.
        auto press = [button_id, callback, source, confirmed_system_action, environment]() noexcept {
            deliver(callback, run_button(button_id, source, confirmed_system_action, *environment));
        };
        std::thread(std::move(press)).detach();
    } catch (const std::exception& error) {
        // No thread could be started: the caller still gets its answer, on its own thread.
        deliver(callback, execution_broke(button_id, QString::fromUtf8(error.what())));
    } catch (...) {
        deliver(callback, execution_broke(button_id, unknown_error()));
    }
}

}  // namespace nuvero::actions
