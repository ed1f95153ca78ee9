// Style roles of the deck tiles and their labels.

#include "ui/theme/metrics.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui::styles {

namespace {

// Supplies {radius} for the tile templates. It is not a palette role, so a template that uses it
// has to go through here and not straight to style_sheet.
QString tile(const QString& style_template) {
    return style_sheet(style_template, {{u"radius"_s, QString::number(DECK_BUTTON_RADIUS)}});
}

QString deck_label(const QString& colour_role, int size) {
    return style_sheet(
        u"QLabel { color: {"_s + colour_role +
            u"}; font-size: {size}px; font-weight: bold; background: transparent; border: none; }"_s,
        {{u"size"_s, QString::number(size)}});
}

}  // namespace

QString deck_button_root() {
    return tile(
        u"#DeckButtonRoot { background-color: {deck}; border: 1px solid {deck_border}; "
        u"border-radius: {radius}px; }"
        u"#DeckButtonRoot:hover { background-color: {deck_hover}; border: 1px solid {accent}; }"_s);
}

QString deck_button_root_pressed() {
    return tile(
        u"#DeckButtonRoot { background-color: {deck_pressed}; border: 1px solid {accent}; "
        u"border-radius: {radius}px; }"_s);
}

QString deck_button_root_organize() {
    return tile(
        u"#DeckButtonRoot { background-color: {deck}; border: 1px dashed {accent}; "
        u"border-radius: {radius}px; }"
        u"#DeckButtonRoot:hover { background-color: {deck_hover}; border: 1px solid {accent}; }"_s);
}

QString deck_button_drop_target() {
    return tile(
        u"#DeckButtonRoot { background-color: {deck_pressed}; border: 2px solid {accent}; "
        u"border-radius: {radius}px; }"_s);
}

QString deck_plus_label() {
    return deck_label(u"deck_plus"_s, 46);
}

QString deck_text_icon_label() {
    return deck_label(u"deck_plus"_s, 38);
}

QString deck_text_icon_label_sized(int size) {
    return deck_label(u"deck_plus"_s, size);
}

QString deck_icon_label() {
    return u"QLabel { background: transparent; border: none; }"_s;
}

QString deck_title_label() {
    return deck_label(u"deck_text"_s, 15);
}

}  // namespace nuvero::ui::styles
