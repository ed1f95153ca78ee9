/*
 * Splits a media command between two paths: a value that reads as a volume percentage sets the
 * level, and any other non-empty value is handed to the media keys. Exceptions from either path
 * are logged with the command and become a failed result.
 */
#include "actions/media_control_action.h"

#include "actions/media_keys.h"
#include "actions/result.h"
#include "actions/system_volume.h"
#include "model/action_validity.h"
#include "shell/logging.h"

#include <exception>
#include <optional>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

shell::OrderedJson broke(const QString& value, const QString& error) {
    shell::print_error_line(u"Erro no comando de midia %1: %2"_s.arg(value, error));
    return failed(u"Falha ao executar acao"_s, error);
}

}  // namespace

shell::OrderedJson execute_media_control(const QString& value, const ActionEnvironment& environment) {
    try {
        if (value.isEmpty()) return invalid(u"Comando de midia vazio"_s);
        // The test is whether a percentage was read, not its number, so a level of 0 still sets
        // the volume.
        if (const std::optional<int> percent = model::set_volume_percent(value)) {
            if (set_system_volume_with_osd(*percent, environment)) return success(u"Volume definido"_s);
            return failed(u"Erro ao definir volume"_s);
        }
        return execute_media_key(value, environment);
    } catch (const std::exception& error) {
        return broke(value, QString::fromUtf8(error.what()));
    } catch (...) {
        return broke(value, u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
