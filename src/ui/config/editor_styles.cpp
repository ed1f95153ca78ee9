#include "ui/config/editor_styles.h"

#include "ui/theme/palette.h"
#include "ui/theme/style_sheet.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::editor_styles {

namespace {

bool dark() {
    return is_dark_theme(palette::current_theme());
}

}  // namespace

QString sequence_frame() {
    return style_sheet(
        u"#ShortcutSequenceFrame { background-color: {surface_alt}; border: 1px solid {border}; "
        u"border-radius: 10px; }"
        u"#ShortcutSequenceFrame QScrollArea, #ShortcutStepRow { background: transparent; "
        u"border: none; }"_s);
}

QString sequence_label() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 15px; font-weight: bold; background: transparent; "
        u"border: none; }"_s);
}

QString keyboard_frame() {
    return style_sheet(
        u"#ShortcutKeyboardFrame { background-color: {frame}; border: 1px solid {border}; "
        u"border-radius: 12px; }"_s,
        {{u"frame"_s, dark() ? u"#181818"_s : u"#e6e7eb"_s}});
}

QString key_button() {
    return style_sheet(
        u"QPushButton { padding: 0px; background-color: {key}; color: {text}; "
        u"border: 1px solid {border}; border-radius: 6px; font-size: 13px; font-weight: bold; "
        u"text-align: center; }"
        u"QPushButton:hover { background-color: {deck_hover}; border: 1px solid {accent}; }"
        u"QPushButton:focus { border: 2px solid {accent}; }"_s,
        {{u"key"_s, dark() ? u"#262626"_s : u"#ffffff"_s}});
}

QString step_button(bool selected) {
    const QString body = selected ? u"background-color: {deck_pressed}; border: 1px solid {accent};"_s
                                  : u"background-color: {surface_alt}; border: 1px solid {border};"_s;
    return style_sheet(u"QPushButton { "_s + body +
                       u" color: {text}; border-radius: 8px; padding: 8px 12px; font-size: 13px; "
                       u"font-weight: bold; }"
                       u"QPushButton:hover { border: 1px solid {accent}; }"
                       u"QPushButton:focus { border: 2px solid {accent}; }"_s);
}

QString accent_button() {
    return style_sheet(
        u"QPushButton { background-color: {accent}; color: white; border: 1px solid {accent}; "
        u"border-radius: 8px; padding: 8px 14px; font-size: 14px; font-weight: bold; }"
        u"QPushButton:hover, QPushButton:focus { border: 1px solid white; }"
        u"QPushButton:disabled { color: {muted}; }"_s);
}

QString message(bool error) {
    if (error) {
        return style_sheet(
            u"QLabel { color: {danger}; font-size: 12px; font-weight: bold; "
            u"background: transparent; border: none; }"_s);
    }
    return style_sheet(
        u"QLabel { color: {muted}; font-size: 12px; background: transparent; border: none; }"_s);
}

QString success_message() {
    return style_sheet(
        u"QLabel { color: {green}; font-size: 14px; font-weight: bold; background: transparent; "
        u"border: none; }"_s,
        {{u"green"_s, dark() ? u"#22c55e"_s : u"#16a34a"_s}});
}

}  // namespace nuvero::ui::editor_styles
