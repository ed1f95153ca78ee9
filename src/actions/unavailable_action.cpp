/*
 * Logs and returns one and the same message for an action kind that cannot run, leaving error null
 * because nothing was attempted.
 */
#include "actions/unavailable_action.h"

#include "actions/result.h"
#include "shell/logging.h"

namespace nuvero::actions {

using namespace Qt::StringLiterals;

shell::OrderedJson unavailable_action(const QString& action_type, const shell::OrderedJson& extra) {
    const QString message = u"Acao ainda nao disponivel neste computador: "_s + action_type;
    shell::print_error_line(message);
    return failed(message, std::nullopt, extra);
}

}  // namespace nuvero::actions
