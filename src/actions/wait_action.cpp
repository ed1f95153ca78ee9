/*
 * Turns a stored wait value into a blocking pause, made by the given sleeper or else by the real
 * clock. A rejected value returns invalid before any waiting, and an exception from parsing or
 * sleeping becomes failed.
 */
#include "actions/wait_action.h"

#include "actions/result.h"
#include "model/action_validity.h"
#include "model/macro_steps.h"

#include <exception>
#include <thread>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

// Changing one pair of bounds without the other stops the build, so the two ranges cannot drift
// apart.
static_assert(MIN_WAIT_MS == model::MIN_DELAY_MS && MAX_WAIT_MS == model::MAX_DELAY_MS,
              "a wait action and a macro delay share their bounds");

shell::OrderedJson execute_wait(const QString& value, const Sleeper& sleep) {
    try {
        const std::optional<int> milliseconds = model::wait_milliseconds(value);
        if (!milliseconds) return invalid(u"Tempo de espera invalido"_s);
        const std::chrono::milliseconds duration(*milliseconds);
        if (sleep) {
            sleep(duration);
        } else {
            std::this_thread::sleep_for(duration);
        }
        return success(u"Espera concluida"_s);
    } catch (const std::exception& error) {
        return failed(u"Erro ao aguardar"_s, QString::fromUtf8(error.what()));
    } catch (...) {
        return failed(u"Erro ao aguardar"_s, u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
