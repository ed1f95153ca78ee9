#pragma once
// Pictures the user gives a button, and the normalisation every imported, downloaded or extracted picture
// goes through: the transparent border is cropped, the rest is fitted into a square and centred on a
// transparent canvas. The work is done on QImage so that it runs on any thread; the QPixmap forms are for
// widgets on the GUI thread.

#include "icons/generated_assets.h"
#include "icons/png_files.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace nuvero::icons {

// Largest file accepted as a custom icon.
inline constexpr qint64 MAX_CUSTOM_ICON_BYTES = 10485760;
// Extensions (lower case, with the dot) a custom icon may have. SVG is deliberately absent.
inline const QStringList SUPPORTED_CUSTOM_ICON_EXTENSIONS = {
    QStringLiteral(".bmp"), QStringLiteral(".ico"),  QStringLiteral(".jpg"),
    QStringLiteral(".png"), QStringLiteral(".jpeg"), QStringLiteral(".webp"),
};

// A custom icon that cannot be imported; the message is the fixed Portuguese text shown to the user.
class CustomIconError : public std::runtime_error {
public:
    explicit CustomIconError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// The smallest rectangle holding every pixel whose alpha is above 0, or nothing when there is none.
// An image without an alpha channel is opaque everywhere.
std::optional<QRect> opaque_bounds(const QImage& image);

// The picture cut to its opaque bounds; an opaque or fully transparent picture comes back whole.
QImage crop_transparent_padding(const QImage& image);
QPixmap crop_transparent_padding(const QPixmap& pixmap);

// A size x size picture (device pixel ratio 1): cropped, scaled to fit with its aspect ratio kept (small
// pictures are enlarged) and centred on a transparent canvas, offsets rounded down.
QImage normalize_image(const QImage& image, int size = CUSTOM_ICON_SIZE);
QPixmap normalize_pixmap(const QPixmap& pixmap, int size = CUSTOM_ICON_SIZE);

// The picture of a file normalised for display, or a null pixmap when the file cannot be read.
// GUI thread only.
QPixmap normalized_icon_pixmap(const QString& icon_path, int size);

// Imports the picture at `source_path` as the button's custom icon ("button_{id}_custom_icon.png",
// replacing the previous one) and returns its path. Throws CustomIconError with
// "Arquivo de imagem invalido", "Formato de imagem nao suportado", "Imagem muito grande",
// "Imagem invalida" or "Nao foi possivel salvar o icone".
QString save_custom_button_icon(const QString& source_path, qint64 button_id);

}  // namespace nuvero::icons
