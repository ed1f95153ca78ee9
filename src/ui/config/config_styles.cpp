#include "ui/config/config_styles.h"

#include "ui/theme/style_sheet.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::config_styles {

QString section_label() {
    return style_sheet(
        u"QLabel { color: {muted}; font-size: 12px; font-weight: bold; background: transparent; "
        u"border: none; }"_s);
}

QString action_card() {
    return style_sheet(
        u"QPushButton { background-color: {surface_alt}; color: {text}; border: 1px solid {border}; "
        u"border-radius: 10px; padding: 12px 14px; font-size: 16px; font-weight: bold; "
        u"text-align: center; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"
        u"QPushButton:focus { border: 1px solid {accent}; }"
        u"QPushButton:disabled, QPushButton:disabled:hover { color: {muted}; "
        u"background-color: {background}; border: 1px dashed {border}; }"_s);
}

QString summary_frame() {
    return style_sheet(
        u"#ButtonStateSummary { background-color: {surface_alt}; border: 1px solid {border}; "
        u"border-radius: 8px; }"
        u"#ButtonStateSummary QLabel { background: transparent; border: none; }"_s);
}

QString preview_frame() {
    return style_sheet(
        u"#ButtonPreviewFrame { background-color: {deck}; border: 1px solid {deck_border}; "
        u"border-radius: 12px; }"
        u"#ButtonPreviewFrame QLabel { background: transparent; border: none; }"_s);
}

// Sets colour only; the line's thickness has to come from the widget.
QString divider() {
    return style_sheet(u"QFrame { background-color: {border}; border: none; }"_s);
}

QString system_option() {
    return style_sheet(
        u"QPushButton { background-color: {surface_alt}; color: {text}; border: 1px solid {border}; "
        u"border-radius: 8px; font-size: 14px; font-weight: 700; text-align: left; "
        u"padding-left: 16px; padding-right: 16px; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"_s);
}

}  // namespace nuvero::ui::config_styles
