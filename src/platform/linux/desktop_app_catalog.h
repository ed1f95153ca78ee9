#pragma once
// Installed applications from freedesktop desktop entries: the user's and the system's application
// folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS) and the export folders of Flatpak and Snap packages. An
// entry of the user's hides the system's entry of the same desktop file id; entries marked Hidden or
// NoDisplay, entries that are no application and entries whose TryExec program is missing are left out.

#include "platform/app_catalog.h"
#include "platform/linux/desktop_entry.h"

#include <QHash>

namespace nuvero::platform {

inline const QString APP_SOURCE_PACKAGED = QStringLiteral("packaged");
inline const QString APP_SOURCE_MENU_USER = QStringLiteral("menu_user");
inline const QString APP_SOURCE_MENU_SYSTEM = QStringLiteral("menu_system");

// The folders searched for desktop entries, in precedence order: the XDG data folders, then the
// Flatpak and Snap export folders that the data folders do not already name.
QStringList app_catalog_data_dirs();

// The entry's Name (or another localestring key) in `language` ("pt-BR" reads Name[pt_BR], then
// Name[pt]; "en" reads Name[en_US], then Name[en]), else the plain key.
QString localized_entry_value(const QHash<QString, QString>& group, const QString& key,
                              const QString& language);

class DesktopAppCatalog final : public AppCatalog {
public:
    QStringList sources() const override;
    QList<AppCatalogEntry> collect(const QString& source, const QString& language) override;
};

}  // namespace nuvero::platform
