/*
 * Supplies the icon's tooltip and menu labels as fixed literals.
 */
#include "ui/tray/tray_texts.h"

namespace nuvero::ui {

TrayTexts tray_texts() {
    return {QStringLiteral("Nuvero Studio"), QStringLiteral("Abrir Nuvero Studio"), QStringLiteral("Sair")};
}

}  // namespace nuvero::ui
