#pragma once
// The pairing QR code as a picture, and writing it where only its owner can read it (it carries a
// pairing code).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace nuvero::ui {

inline constexpr int QR_MODULE_PIXELS = 10;
inline constexpr int QR_QUIET_ZONE_MODULES = 4;

// `text` as a standard QR code of the smallest version that fits, error correction M, black modules on
// white, 10 pixels per module and a quiet zone of 4 modules. A null image when it cannot be encoded.
QImage render_qr_code(const QByteArray& text);

// Writes `image` as PNG to `path`, replacing the file, through a temporary file renamed into place and
// readable only by its owner (0600). On failure returns false with the reason in `error`; an earlier file
// stays as it was.
bool write_private_png(const QImage& image, const QString& path, QString& error);

}  // namespace nuvero::ui
