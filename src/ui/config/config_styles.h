#pragma once
// Style roles used only by the button configuration dialog and its input dialogs, built from the current
// palette on every call.

#include <QString>

namespace nuvero::ui::config_styles {

QString section_label();  // "Aparência", "Nome", ...: muted, 12 px bold
QString action_card();    // the action cards and the "Testar" / "Limpar botão" buttons
QString summary_frame();  // frame named ButtonStateSummary
QString preview_frame();  // frame named ButtonPreviewFrame
QString divider();        // the 1-pixel vertical line between the two sides
QString system_option();  // the three choices of the system action dialog

}  // namespace nuvero::ui::config_styles
