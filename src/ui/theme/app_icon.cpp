#include "ui/theme/app_icon.h"

#include "shell/paths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace nuvero::ui {

namespace {
constexpr int MAX_ICON_IMAGES = 64;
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

QIcon load_app_icon() {
    return load_app_icon_from(windows_app_icon_file());
}

void apply_app_icon(QWidget* widget) {
    if (widget == nullptr) return;
    const QIcon icon = load_app_icon();
    if (!icon.isNull()) widget->setWindowIcon(icon);
}

}  // namespace nuvero::ui
