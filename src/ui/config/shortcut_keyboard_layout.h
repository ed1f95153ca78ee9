#pragma once
// The editor's on-screen keyboard: 102 keys in six rows, placed absolutely in a fixed frame. Columns and
// widths are in key units with one decimal, so rounding never lands on a half.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace nuvero::ui {

inline constexpr int KEY_UNIT = 42;
inline constexpr int KEY_GAP = 6;
inline constexpr int KEY_HEIGHT = 46;
inline constexpr int KEY_ORIGIN_X = 12;
inline constexpr int KEY_ORIGIN_Y = 12;

struct KeyDef {
    QString label;     // what the key shows
    QString key_name;  // the key name it sends (normalised by the model)
    int row = 0;
    double column = 0;
    double width = 1;   // in units
    double height = 1;  // in units
    bool keypad = false;
};

// All keys, row by row, left to right (also the Tab order).
const QList<KeyDef>& key_defs();

// Where a key sits inside the keyboard frame.
QRect key_geometry(const KeyDef& key);

// The fixed size of the keyboard frame: 1237 x 330.
QSize keyboard_frame_size();

}  // namespace nuvero::ui
