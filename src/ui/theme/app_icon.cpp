#include "ui/theme/app_icon.h"

#include "shell/paths.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>

// Outside any namespace, as Q_INIT_RESOURCE requires; the resource lives in a static library.
static void init_theme_resource() {
    Q_INIT_RESOURCE(nuvero_ui_theme);
}

namespace nuvero::ui {

namespace {
constexpr int MAX_ICON_IMAGES = 64;
// The sizes desktops and trays ask for; drawn once each, so no size is a blurred scaling of another.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

QString windows_app_icon_file() {
    return shell::resource_root() + QStringLiteral("/branding/app_icon/windows/nuvero_studio.ico");
}

QIcon load_app_icon_from(const QString& file) {
    if (!QFileInfo(file).isFile()) return {};
    // QIcon accepts any path and fails only when drawn; read the images now to know.
    QImageReader reader(file);
    QIcon icon;
    // An .ico file holds one image per size; a damaged count must not make this loop long.
    const int count = std::clamp(reader.imageCount(), 1, MAX_ICON_IMAGES);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon builtin_app_icon() {
    init_theme_resource();
    QSvgRenderer renderer(BUILTIN_APP_ICON_RESOURCE);
    QIcon drawn;
    if (!renderer.isValid()) return drawn;
    for (const int size : ICON_SIZES) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        drawn.addPixmap(QPixmap::fromImage(image));
    }
    return drawn;
}

QIcon load_app_icon() {
    const QIcon shipped = load_app_icon_from(windows_app_icon_file());
    return shipped.isNull() ? builtin_app_icon() : shipped;
}

void apply_app_icon(QWidget* widget) {
    if (widget == nullptr) return;
    const QIcon icon = load_app_icon();
    if (!icon.isNull()) widget->setWindowIcon(icon);
}

}  // namespace nuvero::ui
