// Style roles of the settings side panel.

#include "ui/theme/fixed_colors.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::styles {

QString side_panel() {
    return style_sheet(
        u"#SidePanel { background-color: {surface}; border: none; "
        u"border-left: 1px solid {border}; color: {text}; }"_s);
}

QString side_panel_title() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 21px; font-weight: bold; "
        u"background: transparent; border: none; }"_s);
}

QString side_panel_label() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 14px; padding: 6px; "
        u"background: transparent; border: none; }"_s);
}

QString side_panel_privacy_label() {
    return style_sheet(
        u"QLabel { color: {text}; font-size: 14px; font-weight: bold; padding: 0px; "
        u"background: transparent; border: none; }"_s);
}

QString side_panel_helper_label() {
    return style_sheet(
        u"QLabel { color: {muted}; font-size: 12px; padding: 0px; "
        u"background: transparent; border: none; }"_s);
}

QString side_panel_checkbox() {
    return style_sheet(
        u"QCheckBox { background: transparent; color: {text}; spacing: 0px; padding: 0px; }"
        u"QCheckBox::indicator { width: 16px; height: 16px; }"_s);
}

QString side_panel_button() {
    return style_sheet(
        u"QPushButton { background-color: {surface_alt}; color: {text}; "
        u"border: 1px solid {border}; border-radius: 10px; padding: 10px; font-size: 14px; }"
        u"QPushButton:hover { border: 1px solid {accent}; }"_s);
}

QString side_panel_close() {
    return style_sheet(
        u"QPushButton { background: transparent; color: {text}; border: none; font-size: 22px; }"
        u"QPushButton:hover { color: {accent}; }"_s);
}

// The right padding of 34 pixels keeps the text clear of the 30-pixel drop-down area, whose right
// corners repeat the box's radius of 10. The arrow has no image and no size, so none is drawn. In
// the list, an item is at least 28 + 2 × 6 = 40 pixels high. The :selected rule follows :hover so
// that a selected item keeps the accent while hovered, and :!active covers a list whose window is
// not active. {on_accent} is no palette role and is passed as an extra field.
QString side_panel_combo() {
    return style_sheet(
        u"QComboBox { background-color: {surface_alt}; color: {text}; border: 1px solid {border}; "
        u"border-radius: 10px; padding: 9px 34px 9px 10px; font-size: 14px; min-height: 22px; }"
        u"QComboBox:hover, QComboBox:focus { border: 1px solid {accent}; }"
        u"QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 30px; "
        u"background: transparent; border: none; border-left: none; "
        u"border-top-right-radius: 10px; border-bottom-right-radius: 10px; }"
        u"QComboBox::down-arrow { image: none; width: 0px; height: 0px; margin-right: 10px; }"
        u"QComboBox QAbstractItemView { background-color: {surface_alt}; color: {text}; "
        u"border: 1px solid {border}; border-radius: 10px; padding: 4px; outline: 0px; }"
        u"QComboBox QAbstractItemView::item { min-height: 28px; padding: 6px 10px; border-radius: 7px; }"
        u"QComboBox QAbstractItemView::item:hover { background-color: {surface}; }"
        u"QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:selected:!active "
        u"{ background-color: {accent}; color: {on_accent}; }"_s,
        {{u"on_accent"_s, TEXT_ON_ACCENT}});
}

}  // namespace nuvero::ui::styles
