#pragma once
// The application's icon, a shipped resource that may be missing (then windows keep the platform's
// default icon).

#include <QIcon>
#include <QString>

class QWidget;

namespace nuvero::ui {

// resource root / branding / app_icon / windows / nuvero_studio.ico
QString windows_app_icon_file();

// The icon in `file`, or an empty icon when the file is missing or holds no readable image.
QIcon load_app_icon_from(const QString& file);
QIcon load_app_icon();

// Sets the application icon as `widget`'s window icon unless it is empty.
void apply_app_icon(QWidget* widget);

}  // namespace nuvero::ui
