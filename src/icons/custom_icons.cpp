/*
 * Turns pictures into square icons and stores the one a user picks for a button. Display and
 * import both go through normalize_image, which crops to the visible pixels, scales and centres;
 * the QPixmap forms convert to QImage and back around the same work. An import checks the source
 * file first, decodes it, and writes the normalised result under a path derived from the button
 * id.
 */
#include "icons/custom_icons.h"

#include "icons/image_decoding.h"
#include "model/icon_values.h"
#include "shell/paths.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace nuvero::icons {

std::optional<QRect> opaque_bounds(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    if (!image.hasAlphaChannel()) return image.rect();
    // The loop below reads each scan line as QRgb values, which needs this 32-bit layout whatever
    // alpha format came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inside out, so the first visible pixel sets all four, and `right` still at
    // -1 afterwards means no pixel was visible. A lone pixel at (2, 1) gives left = right = 2 and
    // top = bottom = 1.
    int left = argb.width();
    int top = argb.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // QRect counts both corners as inside, so that lone pixel yields a 1 x 1 rectangle, not an
    // empty one.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage crop_transparent_padding(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) return image;
    const auto bounds = opaque_bounds(image);
    if (!bounds) return image;  // fully transparent: nothing to crop to
    return image.copy(*bounds);
}

QPixmap crop_transparent_padding(const QPixmap& pixmap) {
    return QPixmap::fromImage(crop_transparent_padding(pixmap.toImage()));
}

QImage normalize_image(const QImage& image, int size) {
    // A zero or negative size would make a null canvas that cannot be painted on.
    size = std::max(size, 1);
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(1.0);
    canvas.fill(Qt::transparent);
    if (image.isNull()) return canvas;

    QImage cropped = crop_transparent_padding(image);
    // A ratio of 2 would make the painter draw the picture at half size and off centre.
    cropped.setDevicePixelRatio(1.0);
    // A very thin picture must not vanish: keep at least one pixel on each side.
    const QSize fitted = cropped.size().scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // `fitted` already holds the proportions, so the ratio is ignored here to hit it exactly. With
    // size 100, a 1000 x 2 picture fits as 100 x 0, is raised to 100 x 1 and lands at offset (0,
    // 49).
    const QImage scaled = cropped.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint((size - scaled.width()) / 2, (size - scaled.height()) / 2), scaled);
    painter.end();
    return canvas;
}

QPixmap normalize_pixmap(const QPixmap& pixmap, int size) {
    QPixmap result = QPixmap::fromImage(normalize_image(pixmap.toImage(), size));
    result.setDevicePixelRatio(1.0);
    return result;
}

QPixmap normalized_icon_pixmap(const QString& icon_path, int size) {
    // An icon value may name any file; it is read with the same limits as an imported picture.
    const QImage image = decode_image_file(icon_path, IMPORTED_IMAGE_LIMITS, true);
    if (image.isNull()) return {};
    return QPixmap::fromImage(normalize_image(image, size));
}

QString save_custom_button_icon(const QString& source_path, qint64 button_id) {
    const QFileInfo source(source_path);
    if (source_path.isEmpty() || !source.isFile())
        throw CustomIconError(QStringLiteral("Arquivo de imagem invalido"));
    // The checks go from cheap to costly: the name, then the file size, and the decoding last.
    const QString extension = model::last_path_component_extension(source_path).toLower();
    if (!SUPPORTED_CUSTOM_ICON_EXTENSIONS.contains(extension))
        throw CustomIconError(QStringLiteral("Formato de imagem nao suportado"));
    if (source.size() > MAX_CUSTOM_ICON_BYTES) throw CustomIconError(QStringLiteral("Imagem muito grande"));

    // The content decides the decoder, the declared size is checked before decoding and Qt's allocation
    // limit is on, so a small file cannot claim a huge canvas. The stored orientation is applied.
    const QImage picture = decode_image_file(source_path, IMPORTED_IMAGE_LIMITS, true);
    if (picture.isNull()) throw CustomIconError(QStringLiteral("Imagem invalida"));

    const QString not_saved = QStringLiteral("Nao foi possivel salvar o icone");
    try {
        shell::prepare_directories();
    } catch (...) {
        // Whatever was thrown becomes the same CustomIconError as a failed write, so the caller
        // has one type to handle.
        throw CustomIconError(not_saved);
    }
    const QString target = generated_custom_icon_path_for_button(button_id);
    if (!save_png_atomically(normalize_image(picture, CUSTOM_ICON_SIZE), target))
        throw CustomIconError(not_saved);
    return target;
}

}  // namespace nuvero::icons
