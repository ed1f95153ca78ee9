#pragma once
// Decoding pictures that come from outside (files the user picks, downloaded favicons, extracted program
// pictures). The decoder is chosen from the content, Qt's image allocation limit is on, and the declared
// dimensions are checked before any pixel is decoded, so a small file cannot claim a huge canvas. SVG
// documents are rendered only when they reference nothing outside themselves.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace nuvero::icons {

struct ImageLimits {
    int max_side = 0;       // pixels, each dimension
    qint64 max_pixels = 0;  // width x height
};

// Pictures the user imports (up to 10 MiB files): camera photos fit, decompression bombs do not.
inline constexpr ImageLimits IMPORTED_IMAGE_LIMITS{12000, 80'000'000};
// Favicons and other downloaded pictures (up to 512 KiB bodies).
inline constexpr ImageLimits DOWNLOADED_IMAGE_LIMITS{2048, 2048 * 2048};
// Largest image Qt may allocate while decoding, in MiB.
inline constexpr int IMAGE_ALLOCATION_LIMIT_MB = 384;
// Largest SVG document read.
inline constexpr qint64 MAX_SVG_BYTES = 1048576;

// Turns Qt's allocation limit on (or lowers it to IMAGE_ALLOCATION_LIMIT_MB). Called by every decoder
// below; safe to call more than once.
void ensure_image_allocation_limit();

// A decoder recognises the bytes and their declared size is within the limits (nothing is decoded).
bool is_decodable_image(const QByteArray& bytes, const ImageLimits& limits);

// The decoded picture, or a null image when the bytes are not a picture or break the limits.
QImage decode_image_bytes(const QByteArray& bytes, const ImageLimits& limits, bool auto_transform = false);
QImage decode_image_file(const QString& path, const ImageLimits& limits, bool auto_transform = false);

// The document names nothing outside itself: no DTD or entities, no processing instructions, no
// <image> elements, links only to "#fragments" and url() only of "#fragments", no CSS imports.
bool is_self_contained_svg(const QByteArray& svg);

// The SVG rendered over a fully transparent size x size premultiplied canvas; nothing when it is too
// large, not self-contained or invalid.
std::optional<QImage> render_svg_safely(const QByteArray& svg, int size);

// A downloaded picture: a raster image within DOWNLOADED_IMAGE_LIMITS, or a self-contained SVG rendered
// at `svg_size` that shows at least one visible pixel; a null image otherwise.
QImage decode_downloaded_picture(const QByteArray& bytes, int svg_size);

}  // namespace nuvero::icons
