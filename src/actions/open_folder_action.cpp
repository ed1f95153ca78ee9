/*
 * Opens a stored folder path through the same shared routine as files, with folder messages and
 * the folder call of the opener; the settings are built once and reused.
 */
#include "actions/open_folder_action.h"

#include "actions/path_opening.h"

namespace nuvero::actions {

using namespace Qt::StringLiterals;

shell::OrderedJson execute_open_folder(const QString& value, platform::Opener* opener) {
    static const PathOpening how{
        true,
        u"Pasta vazia"_s,
        u"A pasta não foi encontrada neste computador."_s,
        u"Pasta aberta"_s,
        u"Erro ao abrir pasta"_s,
        [](platform::Opener& with, const QString& path) { return with.open_folder(path); },
    };
    return open_path(value, opener, how);
}

}  // namespace nuvero::actions
