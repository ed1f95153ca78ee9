#include "ui/config/shortcut_keyboard_layout.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

QList<KeyDef> build_key_defs() {
    QList<KeyDef> keys;
    const auto add = [&keys](int row, double column, const QString& label, const QString& sends = {},
                             double width = 1, double height = 1) {
        keys.append({label, sends.isEmpty() ? label : sends, row, column, width, height, column >= 20.4});
    };
    // Row 0: escape, function keys, the three system keys.
    add(0, 0, u"Esc"_s);
    for (int number = 1; number <= 12; ++number) add(0, 1 + number, u"F%1"_s.arg(number));
    add(0, 16.2, u"PrtSc"_s, u"Print Screen"_s);
    add(0, 17.2, u"ScrLk"_s, u"Scroll Lock"_s);
    add(0, 18.2, u"Pause"_s);
    // Row 1: digits.
    add(1, 0, u"`"_s);
    const QString digits = u"1234567890"_s;
    for (int index = 0; index < digits.size(); ++index) add(1, 1 + index, digits.mid(index, 1));
    add(1, 11, u"-"_s);
    add(1, 12, u"="_s);
    add(1, 13, u"Backspace"_s, {}, 2);
    add(1, 16.2, u"Ins"_s, u"Insert"_s);
    add(1, 17.2, u"Home"_s);
    add(1, 18.2, u"PgUp"_s, u"Page Up"_s);
    add(1, 20.4, u"Num"_s, u"Num Lock"_s);
    add(1, 21.4, u"/"_s);
    add(1, 22.4, u"*"_s);
    add(1, 23.4, u"-"_s);
    // Row 2.
    add(2, 0, u"Tab"_s, {}, 1.8);
    const QString top = u"QWERTYUIOP"_s;
    for (int index = 0; index < top.size(); ++index) add(2, 1.8 + index, top.mid(index, 1));
    add(2, 11.8, u"["_s);
    add(2, 12.8, u"]"_s);
    add(2, 13.8, u"\\"_s, {}, 1.2);
    add(2, 16.2, u"Del"_s, u"Delete"_s);
    add(2, 17.2, u"End"_s);
    add(2, 18.2, u"PgDn"_s, u"Page Down"_s);
    add(2, 20.4, u"7"_s);
    add(2, 21.4, u"8"_s);
    add(2, 22.4, u"9"_s);
    add(2, 23.4, u"+"_s, {}, 1, 2);
    // Row 3.
    add(3, 0, u"Caps Lock"_s, {}, 2.2);
    const QString home = u"ASDFGHJKL"_s;
    for (int index = 0; index < home.size(); ++index) add(3, 2.2 + index, home.mid(index, 1));
    add(3, 11.2, u";"_s);
    add(3, 12.2, u"'"_s);
    add(3, 13.2, u"Enter"_s, {}, 1.8);
    add(3, 20.4, u"4"_s);
    add(3, 21.4, u"5"_s);
    add(3, 22.4, u"6"_s);
    // Row 4.
    add(4, 0, u"Shift"_s, {}, 2.8);
    const QString bottom = u"ZXCVBNM"_s;
    for (int index = 0; index < bottom.size(); ++index) add(4, 2.8 + index, bottom.mid(index, 1));
    add(4, 9.8, u","_s);
    add(4, 10.8, u"."_s);
    add(4, 11.8, u"/"_s);
    add(4, 12.8, u"Shift"_s, {}, 2.2);
    add(4, 17.2, u"Up"_s);
    add(4, 20.4, u"1"_s);
    add(4, 21.4, u"2"_s);
    add(4, 22.4, u"3"_s);
    add(4, 23.4, u"Enter"_s, {}, 1, 2);
    // Row 5.
    add(5, 0, u"Ctrl"_s, {}, 1.8);
    add(5, 1.8, u"Win"_s, {}, 1.8);
    add(5, 3.6, u"Alt"_s, {}, 1.8);
    add(5, 5.4, u"Space"_s, {}, 6);
    add(5, 11.4, u"Alt"_s, {}, 1.8);
    add(5, 13.2, u"Ctrl"_s, {}, 1.8);
    add(5, 16.2, u"Left"_s);
    add(5, 17.2, u"Down"_s);
    add(5, 18.2, u"Right"_s);
    add(5, 20.4, u"0"_s, {}, 2);
    add(5, 22.4, u"."_s);
    return keys;
}

}  // namespace

const QList<KeyDef>& key_defs() {
    static const QList<KeyDef> keys = build_key_defs();
    return keys;
}

QRect key_geometry(const KeyDef& key) {
    const int x = KEY_ORIGIN_X + rounded(key.column * (KEY_UNIT + KEY_GAP));
    const int y = KEY_ORIGIN_Y + rounded(key.row * (KEY_HEIGHT + KEY_GAP));
    const int width = rounded(KEY_UNIT * key.width + KEY_GAP * (key.width - 1));
    const int height = rounded(KEY_HEIGHT * key.height + KEY_GAP * (key.height - 1));
    return {x, y, width, height};
}

QSize keyboard_frame_size() {
    const KeyDef last_column{{}, {}, 5, 24.4};
    const QRect corner = key_geometry(last_column);
    return {corner.right() + 1 + KEY_ORIGIN_X, corner.bottom() + 1 + KEY_ORIGIN_Y};
}

}  // namespace nuvero::ui
