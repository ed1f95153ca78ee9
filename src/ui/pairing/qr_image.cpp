/*
 * Renders text as a QR picture with libqrencode and stores pictures as PNG files. Rendering paints
 * dark modules as black squares on a white image that already includes the quiet zone. Saving
 * encodes the whole PNG in memory before it opens the file, so an encoding failure never touches
 * the disk.
 */
#include "ui/pairing/qr_image.h"

#include "shell/paths.h"

#include <QBuffer>
#include <QSaveFile>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

// Lets unique_ptr release the code on every return path with the library's own function.
struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QImage render_qr_code(const QByteArray& text) {
    // The encoder reads a C string, so an embedded zero byte would silently cut the text short.
    if (text.isEmpty() || text.contains('\0')) return {};
    // Version 0: the encoder picks the smallest version that holds the text.
    const std::unique_ptr<QRcode, QrCodeDeleter> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code || code->width <= 0) return {};

    const int modules = code->width;
    // A code of 21 modules gives (21 + 2 * 4) * 10 = 290 pixels a side.
    const int side = (modules + 2 * QR_QUIET_ZONE_MODULES) * QR_MODULE_PIXELS;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each module byte is set for a dark module.
            if ((code->data[y * modules + x] & 1) == 0) continue;
            // Module 0 starts at pixel (0 + 4) * 10 = 40 and covers pixels 40 to 49.
            const int left = (x + QR_QUIET_ZONE_MODULES) * QR_MODULE_PIXELS;
            const int top = (y + QR_QUIET_ZONE_MODULES) * QR_MODULE_PIXELS;
            for (int row = top; row < top + QR_MODULE_PIXELS; ++row) {
                // Rows are addressed through scanLine because QImage aligns them to four bytes:
                // 290 pixels take up 292.
                uchar* line = image.scanLine(row);
                std::fill(line + left, line + left + QR_MODULE_PIXELS, uchar(0));
            }
        }
    }
    return image;
}

bool write_private_png(const QImage& image, const QString& path, QString& error) {
    if (image.isNull()) {
        error = u"imagem vazia"_s;
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        error = u"falha ao codificar PNG"_s;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // The temporary file gets the final permissions before any byte is in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // After a short write commit is not called, and QSaveFile discards its temporary file when it
    // goes out of scope.
    if (file.write(png) != png.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    shell::restrict_to_owner(path);
    return true;
}

}  // namespace nuvero::ui
