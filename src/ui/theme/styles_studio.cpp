// Style roles of the studio screen: header, status, update banner, tab row and menus.

#include "ui/theme/fixed_colors.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::styles {

namespace {

// An inactive tab; the organize button looks the same while organize mode is off.
QString inactive_tab() {
    return style_sheet(
        u"QPushButton { background-color: {surface_alt}; color: {text}; "
        u"border: 1px solid {border}; border-radius: 9px; padding: 6px 18px; "
        u"font-size: 14px; font-weight: normal; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"_s);
}

}  // namespace

QString root() {
    // The id selector limits the rule to the widget whose object name is StudioScreenRoot; a bare
    // QWidget selector would also repaint its child widgets.
    return style_sheet(u"QWidget#StudioScreenRoot { background-color: {background}; color: {text}; }"_s);
}

QString header_label() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 26px; font-weight: bold; "
        u"background: transparent; border: none; }"_s);
}

QString status_frame() {
    return style_sheet(
        u".QFrame { background-color: {surface}; border: 1px solid {border}; "
        u"border-radius: 10px; padding: 4px; }"_s);
}

QString status_text() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 14px; background: transparent; border: none; }"_s);
}

QString update_banner() {
    return style_sheet(
        u"#UpdateBanner { background-color: {surface}; border: 1px solid {accent}; "
        u"border-radius: 10px; }"_s);
}

QString update_banner_title() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 14px; font-weight: bold; "
        u"background: transparent; border: none; }"_s);
}

QString update_banner_notes() {
    return style_sheet(
        u"QLabel { color: {muted}; font-size: 13px; background: transparent; border: none; }"_s);
}

QString settings_button() {
    return style_sheet(
        u"QPushButton { font-size: 19px; border: 1px solid {border}; border-radius: 10px; "
        u"background-color: {surface_alt}; color: {text}; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"_s);
}

QString tab_button(bool active) {
    if (!active) return inactive_tab();
    return style_sheet(
        u"QPushButton { background-color: {surface}; color: {text}; border: 1px solid {border}; "
        u"border-bottom: 2px solid {accent}; border-radius: 9px; padding: 6px 18px; "
        u"font-size: 14px; font-weight: bold; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"_s);
}

QString organize_button(bool active) {
    if (!active) return inactive_tab();
    return style_sheet(
        u"QPushButton { background-color: {accent}; color: {on_accent}; "
        u"border: 1px solid {accent}; border-radius: 9px; padding: 6px 18px; "
        u"font-size: 14px; font-weight: bold; }"
        u"QPushButton:hover { border: 1px solid {on_accent}; }"_s,
        {{u"on_accent"_s, TEXT_ON_ACCENT}});
}

QString tab_arrow_button() {
    // A disabled arrow (nothing more to scroll to) shows in the muted colour.
    return style_sheet(
        u"QPushButton { background-color: {surface_alt}; color: {text}; "
        u"border: 1px solid {border}; border-radius: 9px; padding: 0px; "
        u"font-size: 18px; font-weight: bold; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; "
        u"color: {accent}; }"
        u"QPushButton:disabled { color: {muted}; }"_s);
}

QString separator() {
    // Without a selector the declarations apply to the widget that gets the sheet. Its height is
    // capped at one pixel, so its background is the line.
    return style_sheet(u"background-color: {border}; border: none; max-height: 1px;"_s);
}

QString context_menu() {
    return style_sheet(
        u"QMenu { background-color: {surface}; color: {text}; border: 1px solid {border}; "
        u"padding: 6px; }"
        u"QMenu::item { background-color: transparent; color: {text}; "
        u"padding: 7px 24px 7px 12px; border-radius: 6px; }"
        u"QMenu::item:selected { background-color: {surface_alt}; color: {accent}; }"
        // Entries that cannot be used yet must not look like the others, hovered or not.
        u"QMenu::item:disabled, QMenu::item:disabled:selected { background-color: transparent; "
        u"color: {muted}; }"
        u"QMenu::separator { height: 1px; background-color: {border}; margin: 5px 2px; }"_s);
}

}  // namespace nuvero::ui::styles
