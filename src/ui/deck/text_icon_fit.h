#pragma once
// Text shown in place of a picture ("LOGOFF", "OBS_SOURCE") is made smaller until it fits its area,
// measured with the very font it is drawn in.

#include <QFont>
#include <QString>

namespace nuvero::ui {

// The largest pixel size, at most `font`'s own, at which `text` in `font` fits `width` x `height`
// (never below MIN_TEXT_ICON_PIXEL_SIZE).
inline constexpr int MIN_TEXT_ICON_PIXEL_SIZE = 8;
int fitted_text_pixel_size(const QFont& font, const QString& text, int width, int height);

}  // namespace nuvero::ui
