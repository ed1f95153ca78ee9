#pragma once
// Turning a path the user chose into the program target an open_program action stores.

#include "model/program_target.h"

#include <QString>

namespace nuvero::programs {

// An existing executable regular file becomes a program target with no arguments, started in its own
// folder. A path inside a WindowsApps folder must belong to a known packaged app ("Nao foi possivel
// identificar este aplicativo instalado do Windows."); anything else throws ValidationError
// "Caminho de programa invalido".
model::ProgramTarget program_target_for_path(const QString& path);

}  // namespace nuvero::programs
