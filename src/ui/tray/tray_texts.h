#pragma once
// The notification-area icon's texts. They are fixed Portuguese in both languages, like the other shell
// messages, so they do not come from the translation table.

#include <QString>

namespace nuvero::ui {

struct TrayTexts {
    QString tooltip;
    QString open;  // restores the window; the menu's default entry
    QString quit;
};

TrayTexts tray_texts();

}  // namespace nuvero::ui
