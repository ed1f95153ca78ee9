#pragma once
// The open_program action kind: starts a program target. A classic program starts from its path with its
// arguments and working folder (or, when a launcher or updater target's program already runs, that
// program's window comes to the front instead); a packaged app is, on this desktop, an application of the
// XDG application folders started from its desktop entry; a launcher link goes to the program registered
// for its scheme.

#include "actions/environment.h"
#include "model/program_target.h"
#include "shell/ordered_json.h"

#include <QString>
#include <QStringList>

namespace nuvero::actions {

inline const QString PROGRAM_STARTED_MESSAGE = QStringLiteral("Programa iniciado");
inline const QString APP_NOT_AVAILABLE_MESSAGE =
    QStringLiteral("O aplicativo nao esta instalado ou nao esta disponivel neste computador.");
inline const QString PROGRAM_NOT_FOUND_MESSAGE =
    QStringLiteral("O programa nao foi encontrado neste computador.");
inline const QString LINK_HANDLER_MISSING_MESSAGE = QStringLiteral(
    "O aplicativo necessário para abrir este atalho não está instalado ou não está disponível.");

// Never throws: every failure is a failed or invalid result. Without a process launcher in the environment
// nothing can be started and the result says so (failed).
shell::OrderedJson execute_open_program(const QString& value, const ActionEnvironment& environment);

// The executable names (case-folded) of the programs a launcher or updater target starts: its argument
// tokens that name a Windows program (".exe") or an executable file by absolute path, other than the
// target's own executable, without repeats. Empty for a plain program.
QStringList process_name_candidates_for_target(const model::ProgramTarget& target);

// The desktop entries a packaged app's identifier may stand for on this desktop, in the order tried: the
// part after the last "!" and the part before the first "!" (each a desktop file id, ".desktop" optional).
QStringList desktop_entry_candidates(const QString& app_user_model_id);

}  // namespace nuvero::actions
