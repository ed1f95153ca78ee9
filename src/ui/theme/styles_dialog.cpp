// Style roles of dialogs, message boxes, input and file dialogs, and their texts.

#include "ui/theme/fixed_colors.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::styles {

namespace {

QString dialog_label(const QString& colour_role, int size, bool bold) {
    return style_sheet(u"QLabel { color: {"_s + colour_role +
                           u"}; font-size: {size}px; font-weight: {weight}; "
                           u"background: transparent; border: none; }"_s,
                       {{u"size"_s, QString::number(size)}, {u"weight"_s, bold ? u"bold"_s : u"normal"_s}});
}

}  // namespace

// The order of the rules matters. QLabel, QPushButton and the input classes are QWidgets too, so
// their rules must come after the QWidget one to win at equal specificity. In the same way
// :pressed follows :hover, because a button being pressed is usually hovered as well: it then
// takes the pressed background and keeps the accent border from the hover rule. The :disabled rule
// comes last among the button states and sets the border back to the normal colour.
QString dialog() {
    return style_sheet(
        // Everything inside takes the surface; the rules below single out the kinds that differ.
        u"QWidget { background-color: {surface}; color: {text}; }"
        u"QLabel { background-color: transparent; }"
        u"QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QListView, QTreeView { "
        u"background-color: {surface_alt}; color: {text}; border: 1px solid {border}; border-radius: 8px; "
        u"padding: 7px 9px; selection-background-color: {accent}; selection-color: {text}; }"
        u"QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus { "
        u"border: 1px solid {accent}; }"
        u"QHeaderView::section { background-color: {surface_alt}; color: {text}; border: 1px solid {border}; "
        u"padding: 6px 8px; font-size: 12px; font-weight: bold; }"
        u"QPushButton { background-color: {surface_alt}; color: {text}; border: 1px solid {border}; "
        u"border-radius: 8px; padding: 8px 12px; font-size: 14px; }"
        u"QPushButton:hover { background-color: {surface}; border: 1px solid {accent}; }"
        u"QPushButton:pressed { background-color: {background}; }"
        u"QPushButton:disabled { color: {muted}; border: 1px solid {border}; }"
        u"QDialogButtonBox QPushButton { min-width: 82px; }"_s);
}

QString dialog_title(int size) {
    return dialog_label(u"text"_s, size, true);
}

QString dialog_text(int size) {
    return dialog_label(u"text"_s, size, false);
}

QString dialog_muted_text(int size) {
    return dialog_label(u"muted"_s, size, false);
}

QString dialog_accent_text(int size) {
    return dialog_label(u"accent"_s, size, true);
}

QString qr_code_frame() {
    return style_sheet(
        u"QLabel { background-color: {white}; border: 1px solid {border}; border-radius: 12px; "
        u"padding: 14px; }"_s,
        {{u"white"_s, QR_FRAME_BACKGROUND}});
}

QString panel_template_card() {
    return style_sheet(
        u"#PanelTemplateCard { background-color: {surface_alt}; border: 1px solid {border}; "
        u"border-radius: 8px; }"
        u"#PanelTemplateCard QLabel { background: transparent; border: none; }"_s);
}

}  // namespace nuvero::ui::styles
