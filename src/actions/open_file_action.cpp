/*
 * Opens a stored file path by giving the shared path-opening routine the file messages and the
 * opener call to use; the settings are built once, on the first call.
 */
#include "actions/open_file_action.h"

#include "actions/path_opening.h"

namespace nuvero::actions {

using namespace Qt::StringLiterals;

shell::OrderedJson execute_open_file(const QString& value, platform::Opener* opener) {
    static const PathOpening how{
        false,
        u"Arquivo vazio"_s,
        u"O arquivo não foi encontrado neste computador."_s,
        u"Arquivo aberto"_s,
        u"Erro ao abrir arquivo"_s,
        [](platform::Opener& with, const QString& path) { return with.open_file(path); },
    };
    return open_path(value, opener, how);
}

}  // namespace nuvero::actions
