#pragma once
// The insert_text action kind: types a stored text into the window that has the keyboard focus, through
// the keyboard seam, character by character. Nothing is pasted and the clipboard is not touched.

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// The text as it is typed: every CR LF pair, lone CR and lone LF becomes one CR (the Enter key), and NUL
// characters are dropped (they are never typed).
QString text_to_type(const QString& text);

// "Texto vazio" (invalid) for an empty or blank text, "Texto muito longo" (invalid) beyond
// INSERT_TEXT_MAX_LENGTH code points, "Nenhuma tela X11 disponivel para digitar texto" (failed, with what
// is missing) without a keyboard to simulate, "Erro ao inserir texto" (failed, with the error; what was
// typed before it stays typed), else "Texto inserido". Never throws.
shell::OrderedJson execute_insert_text(const QString& value, const ActionEnvironment& environment);
// The same with the environment installed now (the test window of the configuration dialog).
shell::OrderedJson execute_insert_text(const QString& value);

}  // namespace nuvero::actions
