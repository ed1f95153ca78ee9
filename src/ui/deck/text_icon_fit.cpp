/*
 * Finds the size by trial, stepping down one pixel at a time from the font's own size.
 */
#include "ui/deck/text_icon_fit.h"

#include <QFontMetrics>

#include <algorithm>

namespace nuvero::ui {

namespace {

bool fits(QFont font, int pixel_size, const QString& text, int width, int height) {
    font.setPixelSize(pixel_size);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= width && metrics.height() <= height;
}

}  // namespace

int fitted_text_pixel_size(const QFont& font, const QString& text, int width, int height) {
    // A font set in points reports a pixel size of -1; its line height in pixels then serves as
    // the starting size.
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    size = std::max(size, MIN_TEXT_ICON_PIXEL_SIZE);
    while (size > MIN_TEXT_ICON_PIXEL_SIZE && !fits(font, size, text, width, height)) --size;
    return size;
}

}  // namespace nuvero::ui
