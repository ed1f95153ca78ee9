#pragma once
// Style roles of the shortcut and macro editor, built from the current palette on every call.

#include <QString>

namespace nuvero::ui::editor_styles {

QString sequence_frame();  // frame named ShortcutSequenceFrame
QString sequence_label();  // "Sequência"
QString keyboard_frame();  // frame named ShortcutKeyboardFrame
QString key_button();      // the on-screen keys
QString step_button(bool selected);
QString accent_button();      // "+ Intervalo", "Salvar macro" and the combine button while it is on
QString message(bool error);  // the message line: normal or error
QString success_message();    // the message line after a test

}  // namespace nuvero::ui::editor_styles
