#pragma once
// The application's icon: an icon file shipped next to the program when there is one, else the Studio's
// own icon compiled into the program (the SVG the desktop entry uses), drawn at the usual icon sizes.

#include <QIcon>
#include <QString>

class QWidget;

namespace nuvero::ui {

// resource root / branding / app_icon / windows / nuvero_studio.ico
QString windows_app_icon_file();

// The icon in `file`, or an empty icon when the file is missing or holds no readable image.
QIcon load_app_icon_from(const QString& file);
// The compiled-in Studio icon; empty only when the program was built without it.
QIcon builtin_app_icon();
// The shipped icon file when it holds an image, else the compiled-in icon.
QIcon load_app_icon();

// Resource path of the compiled-in SVG.
inline const QString BUILTIN_APP_ICON_RESOURCE = QStringLiteral(":/nuvero/theme/nuvero-studio.svg");

// Sets the application icon as `widget`'s window icon unless it is empty.
void apply_app_icon(QWidget* widget);

}  // namespace nuvero::ui
