#pragma once
// Seam for listing the applications installed for the current user, as the raw entries of each source;
// program discovery merges, filters and sorts them. Called from worker threads: implementations must be
// safe to call from any thread.

#include <QList>
#include <QString>

namespace nuvero::platform {

struct AppCatalogEntry {
    QString source;  // which source produced it ("packaged", "menu_user", "menu_system")
    QString display_name;
    bool packaged = false;        // a sandboxed package (Flatpak, Snap), started by its identifier
    QString app_user_model_id;    // packaged: "{package}!{desktop file id without .desktop}"
    QString package_family_name;  // packaged: the package name
    QString path;                 // the desktop entry file that starts it
    QString icon_source;          // the entry file (its Icon key names the picture)
    QString working_dir;          // the entry's Path key
};

class AppCatalog {
public:
    virtual ~AppCatalog() = default;
    // The names of the sources, in the order they are collected.
    virtual QStringList sources() const = 0;
    // The entries of one source, names in `language` ("pt-BR", "en") where the entry has them. Throws
    // std::exception when the source cannot be read.
    virtual QList<AppCatalogEntry> collect(const QString& source, const QString& language) = 0;
};

}  // namespace nuvero::platform
