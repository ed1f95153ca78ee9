#pragma once
// The built-in icon templates drawn as 128 x 128 pictures with a transparent background in two colours.
// Vector primitives only; no image resources. Painting happens on an off-screen image, so any thread may
// call it while a Qt GUI application object exists (text needs its font database).

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace nuvero::icons {

inline constexpr int OFFICIAL_ICON_SIZE = 128;
inline const QColor PRIMARY = QColor(0xA7, 0x7C, 0xFF);
inline const QColor SECONDARY = QColor(0xF2, 0xEC, 0xFF);

// The drawing of a template in premultiplied 32-bit ARGB. A null id, or one outside the table, gives the
// fully transparent canvas. The id is looked up trimmed and upper-cased.
QImage render_official_icon(const std::optional<QString>& icon_id);

// Whether the id names one of the drawn templates.
bool is_drawn_icon_id(const QString& icon_id);

}  // namespace nuvero::icons
